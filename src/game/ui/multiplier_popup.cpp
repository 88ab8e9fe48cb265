/*
 * Runs the shared part of a coin popup, which pays a total as it is or multiplied for a video. A
 * draw sets the multiplier and labels the video button; a rewarded video pays with that stored
 * multiplier, closes the popup and raises the close event. Derived popups supply the decline
 * handler.
 */
#include "game/ui/multiplier_popup.h"

#include "game/match/game_manager.h"
#include "game/presentation/haptic_manager.h"
#include "game/progression/coin_rewards.h"
#include "game/ui/coin_payout.h"
#include "game/ui/reward_request.h"
#include "game/ui/util.h"
#include "platform/trace.h"

namespace game {

void MultiplierPopup::InitButtons() {
  if (!wired_) {
    wired_ = true;
    pc::Ref<MultiplierPopup> self = RefAs<MultiplierPopup>();
    Util::OnClick(rewardBtn, self, &MultiplierPopup::OnClickReward);
    Util::OnClick(noThanksBtn, self, &MultiplierPopup::OnClickNoThanks);
  }
  gameObject().SetActive(false);
}

void MultiplierPopup::DrawMultiplier(int32_t (*rule)(int32_t)) {
  coinMultiplier_ = rule(result_rows::DrawR(world()));
  result_rows::ShowMultiplier(rewardBtn.Get(), coinMultiplier_);
}

void MultiplierPopup::RevealNoThanksLater() {
  // An earlier reveal is cancelled first, so a quick reopening can't leave two timers running.
  noThanksCall_.Kill();
  noThanksCall_ = ShowAfterDeclineDelay(world(), noThanksBtn);
}

void MultiplierPopup::OnClickReward() {
  const bool started = RequestRewardVideo(video_, [self = RefAs<MultiplierPopup>()](AdManager::RewardType t) {
    if (MultiplierPopup* p = self.Get()) p->OnRewarded(t);
  });
  // The button goes only if the request started; otherwise it stays for another try.
  if (started) Util::ShowButton(rewardBtn, false);
  HapticManager::HaptickHeavy();
}

void MultiplierPopup::OnRewarded(AdManager::RewardType rewardType) {
  if (rewardType != video_) return;
  GameManager* gm = director();
  // A total of 50 with a multiplier of 3 pays 150.
  if (gm) PayCoins(*gm, coin_rewards::Multiplied(totalCoins_, coinMultiplier_), GetComponent<pc::RectTransform>(), videoReason_);
  Hide();
  if (gm) gm->PlayConfetti();
}

void MultiplierPopup::PayTotal() {
  HapticManager::HaptickHeavy();
  GameManager::PlayerData().SetSummaryNoThanksPressed(true);
  if (GameManager* gm = director()) PayCoins(*gm, totalCoins_, GetComponent<pc::RectTransform>(), plainReason_);
}

void MultiplierPopup::Close() {
  // Cancelled before the check, so no reveal fires later even if the popup is already down.
  noThanksCall_.Kill();
  if (!gameObject().ActiveSelf()) return;
  gameObject().SetActive(false);
  pc::TraceEvent("popup", [&] { return pc::TraceFields{{"name", name_}, {"event", "close"}}; });
}

void MultiplierPopup::Hide() {
  Close();
  onClosePopupEvent.Invoke();
}

}  // namespace game
