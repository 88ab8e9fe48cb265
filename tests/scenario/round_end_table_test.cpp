// The round end screen's table, played in the whole headless game: each game
// mode, each outcome and both reward models, declining every video, gives
// its main button's label, pays what it pays on the button that pays it,
// opens its popup and attempts its interstitials.
#include <string>
#include <vector>

#include "round_end_fixture.h"

namespace scenario {
namespace {

enum class Outcome { Win, Championship, LostRound1, LostRound2, LostRound3 };

const char* OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::Win: return "won round 1";
    case Outcome::Championship: return "won round 3";
    case Outcome::LostRound1: return "lost round 1";
    case Outcome::LostRound2: return "lost round 2";
    case Outcome::LostRound3: return "lost round 3";
  }
  return "";
}

/// A payout: its reason, its coins and the button whose press paid it.
struct Paid {
  std::string reason;
  int coins;
  std::string on;
  bool operator==(const Paid&) const = default;
};

struct Case {
  Mode mode;
  Outcome outcome;
  int rework;
  const char* label;
  std::vector<Paid> paid;
  std::vector<std::string> popups;
  int interstitials;  ///< attempts from the panel's opening to the next fight
};

// The record's earlier rounds: round 1 won with a perfect slap (30 + 40),
// round 2 with a great one (40 + 30). Wins below land a GOOD slap (bonus 10).
const std::vector<Case> kCases = {
    // NORMAL: a plain win waits for the summary; a championship is paid by it.
    {Mode::NORMAL, Outcome::Win, 0, "NEXT ROUND", {}, {}, 1},
    {Mode::NORMAL, Outcome::Win, 1, "NEXT ROUND", {}, {}, 1},
    {Mode::NORMAL, Outcome::Championship, 0, "NEXT CHAMPIONSHIP", {{"summary", 200, "SummaryNoThanksButton"}},
     {"summary"}, 0},
    {Mode::NORMAL, Outcome::Championship, 1, "NEXT CHAMPIONSHIP", {{"summary", 200, "SummaryNoThanksButton"}},
     {"summary"}, 0},
    // A lost round: straight into the retry, or the loser's points with rework 1.
    {Mode::NORMAL, Outcome::LostRound1, 0, "RETRY", {}, {}, 1},
    {Mode::NORMAL, Outcome::LostRound1, 1, "RETRY", {{"consolation", 10, "OneSlapNoThanksButton"}}, {}, 1},
    {Mode::NORMAL, Outcome::LostRound2, 0, "RETRY", {}, {}, 1},
    {Mode::NORMAL, Outcome::LostRound2, 1, "RETRY", {{"consolation", 45, "OneSlapNoThanksButton"}}, {}, 1},
    // The championship lost: the summary's claim (round 3 at its loser points
    // with rework 1) asks for the interstitial, RETRY does not.
    {Mode::NORMAL, Outcome::LostRound3, 0, "RETRY", {{"summary_claim", 140, "SummaryClaimButton"}}, {"summary"}, 1},
    {Mode::NORMAL, Outcome::LostRound3, 1, "RETRY", {{"summary_claim", 160, "SummaryClaimButton"}}, {"summary"}, 1},
    // The linear modes pay every won round in the coins popup; its decline
    // asks for the interstitial, the main button only after a loss.
    {Mode::LINEAR_WITH_STREAK, Outcome::Win, 0, "NEXT ROUND", {{"round_coins", 40, "CoinsNoThanksButton"}},
     {"coins_reward"}, 1},
    {Mode::LINEAR_WITH_STREAK, Outcome::Championship, 1, "NEXT ROUND", {{"round_coins", 60, "CoinsNoThanksButton"}},
     {"coins_reward"}, 1},
    {Mode::LINEAR_WITH_STREAK, Outcome::LostRound1, 0, "RETRY", {}, {}, 1},
    {Mode::LINEAR_WITH_STREAK, Outcome::LostRound2, 1, "RETRY", {{"consolation", 45, "OneSlapNoThanksButton"}}, {}, 1},
    {Mode::LINEAR_WITH_STREAK, Outcome::LostRound3, 1, "RETRY", {}, {}, 1},
    {Mode::LINEAR_WITHOUT_STREAK, Outcome::Win, 1, "NEXT ROUND", {{"round_coins", 40, "CoinsNoThanksButton"}},
     {"coins_reward"}, 1},
    {Mode::LINEAR_WITHOUT_STREAK, Outcome::Championship, 0, "NEXT ROUND", {{"round_coins", 60, "CoinsNoThanksButton"}},
     {"coins_reward"}, 1},
    {Mode::LINEAR_WITHOUT_STREAK, Outcome::LostRound1, 1, "RETRY", {{"consolation", 10, "OneSlapNoThanksButton"}}, {}, 1},
    {Mode::LINEAR_WITHOUT_STREAK, Outcome::LostRound3, 0, "RETRY", {}, {}, 1},
};

/// The buttons that move on without a video, in the order they come up.
const char* const kDeclines[] = {"GiftNoThanksButton", "SummaryNoThanksButton", "SummaryClaimButton",
                                 "CoinsNoThanksButton", "OneSlapNoThanksButton"};

struct RoundEndTable : RoundEndGame {};

TEST_F(RoundEndTable, EveryOutcomeInEveryModeLeadsToItsNextFight) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(ModeName(c.mode)) + ", " + OutcomeName(c.outcome) + ", SlapRework " +
                 std::to_string(c.rework));
    const bool won = c.outcome == Outcome::Win || c.outcome == Outcome::Championship;
    const int32_t level = c.outcome == Outcome::Championship || c.outcome == Outcome::LostRound3 ? 2
                          : c.outcome == Outcome::LostRound2                                       ? 1
                                                                                                   : 0;
    Boot(c.mode, c.rework, level, [](game::PlayerData& r) {
      r.SetRound1VictoryPoints(30);
      r.SetRound1Bonus(40);
      r.SetRound2VictoryPoints(40);
      r.SetRound2Bonus(30);
    });
    const size_t opened = duel->trace.size();
    if (won)
      WinRound(HitType::GOOD);
    else
      LoseRound();
    EXPECT_EQ(panel().MainButtonLabel(), c.label);
    interstitialAsks = 0;

    // Decline everything until the main button shows, noting what each press pays.
    std::vector<Paid> paid;
    for (int step = 0; step < 60 && OnRoundEnd() && !Clickable("RetryButton"); ++step) {
      duel->Run(0.2f);
      for (const char* decline : kDeclines) {
        const size_t before = duel->trace.size();
        if (!Click(decline)) continue;
        for (auto& [reason, coins] : Grants(before)) paid.push_back({reason, coins, decline});
        break;
      }
    }
    if (OnRoundEnd()) {
      EXPECT_TRUE(ClickWhenUp("RetryButton")) << "no way on";
    }
    // The delayed attempts (the summary's claim asks 1 s later) are in by now.
    duel->Run(1.5f);
    EXPECT_EQ(paid, c.paid);
    EXPECT_EQ(PopupsOpened(opened), c.popups);
    EXPECT_EQ(interstitialAsks, c.interstitials);
    EXPECT_EQ(ui().CurrentScreen(), Screen::GAME_PLAY_PANEL);
    EXPECT_EQ(gm().phase(), GameManager::Phase::WaitingForFirstTap);
    // Every retry starts the championship again; a win goes on from where it ended.
    const int32_t next = won ? (level + 1) % 3 : 0;
    EXPECT_EQ(gm().LevelManager()->currentLevel()->id, next);
    TearDown();
  }
}

}  // namespace
}  // namespace scenario
