/*
 * Holds the button tables the bot chooses from, the names of its policies and the rule that
 * retires a video button. Choose filters the reachable buttons with VideoOpen and, unless it rolls
 * for one, takes the first that is left, so the order of the table rows decides what gets pressed.
 */
#include "game/ui/bot_buttons.h"

namespace game::bot_buttons {

std::optional<Policy> PolicyNamed(const std::string& name) {
  if (name == "decline-all") return Policy::DeclineAll;
  if (name == "watch-all") return Policy::WatchAll;
  if (name == "random") return Policy::Random;
  return std::nullopt;
}

// With OfflineClaimButton and RetryButton both reachable, decline-all presses OfflineClaimButton,
// as its row comes first. Moving a row changes the bot's play.
const std::vector<Candidate>& Candidates() {
  static const std::vector<Candidate> all = {
      // Popups over the screens.
      {"OfflineRewardButton", Kind::Video},
      {"OfflineClaimButton", Kind::Forward},
      {"ContinueButton", Kind::Video},
      {"ContinueNoThanksButton", Kind::Forward},
      {"SummaryRewardButton", Kind::Video},
      {"SummaryNoThanksButton", Kind::Forward},
      {"SummaryClaimButton", Kind::Forward},
      // The round end screen: the streak's boxes, the gift panel, the round
      // coins popup, the second chance, the main button.
      {"GiftBox1", Kind::Pick},
      {"GiftBox2", Kind::Pick},
      {"GiftBox3", Kind::Pick},
      {"StreakRetryButton", Kind::Video},
      {"StreakClaimButton", Kind::Forward},
      {"GiftBoostButton", Kind::Video},
      {"GiftClaimButton", Kind::Video},
      {"GiftNoThanksButton", Kind::Forward},
      {"CoinsRewardButton", Kind::Video},
      {"CoinsNoThanksButton", Kind::Forward},
      {"OneSlapRewardButton", Kind::Video},
      {"OneSlapNoThanksButton", Kind::Forward},
      {"RetryButton", Kind::Forward},
  };
  return all;
}

// The two kinds are ordered differently: the videos start with health, the coin buttons with
// power.
const std::vector<Candidate>& UpgradeCandidates() {
  static const std::vector<Candidate> all = {
      {"HealthButtonReward", Kind::Video}, {"PowerButtonReward", Kind::Video}, {"OfflineButtonReward", Kind::Video},
      {"PowerButton", Kind::Forward},      {"HealthButton", Kind::Forward},    {"OfflineButton", Kind::Forward},
  };
  return all;
}

// A name with no entry counts as open. Presses of 0 and 1 leave the button open and 2 closes it; a
// recorded failure closes it whatever the count.
bool Visit::VideoOpen(const std::string& name) const {
  auto failed = videoFailed.find(name);
  if (failed != videoFailed.end() && failed->second) return false;
  auto presses = videoPresses.find(name);
  return presses == videoPresses.end() || presses->second < 2;
}

}  // namespace game::bot_buttons
