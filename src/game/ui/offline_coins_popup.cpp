/*
 * Offers the coins earned while away, as they are or doubled for a video. Show stores the amount;
 * both payout paths read it back, mark the offer as claimed and pay. The plain claim closes the
 * popup at once, while the video path leaves it up for a second.
 */
#include "game/ui/offline_coins_popup.h"

#include <string>

#include "game/match/game_manager.h"
#include "game/presentation/haptic_manager.h"
#include "game/shared/number_format.h"
#include "game/shared/numeric.h"
#include "game/ui/coin_payout.h"
#include "game/ui/result_rows.h"
#include "game/ui/reward_request.h"
#include "game/ui/ui_manager.h"
#include "game/ui/util.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace game {

void OfflineCoinsPopup::Init() {
  if (wired_) return;
  wired_ = true;
  Util::OnClick(claimBtn, RefAs<OfflineCoinsPopup>(), &OfflineCoinsPopup::OnClickClaim);
  Util::OnClick(rewardBtn, RefAs<OfflineCoinsPopup>(), &OfflineCoinsPopup::OnClickReward);
}

void OfflineCoinsPopup::Show(int32_t amount) {
  // The popup covers the cross-promotion tile; it comes back when this closes.
  crossPromoHidden_ = true;
  offlineCoinsEarned_ = amount;
  pc::Log("offlineCoinsEarned: " + std::to_string(amount));
  // OnRewarded leaves this button disabled, so each opening has to enable it again.
  if (pc::Button* b = rewardBtn.Get()) b->SetInteractable(true);
  Util::ShowButton(rewardBtn, true);
  Util::ShowButton(claimBtn, true);
  gameObject().SetActive(true);
  // Alpha starts at 0 so that the fade doesn't begin with a flash of the full popup.
  SetAlpha(0);
  FadeIn();
  if (pc::Text* t = coinsTxt.Get()) Util::RunningRumber(0, amount, 1, *t, "000", "{0}", true);
  result_rows::Pulse(rewardBtn.Get());
  pc::TraceEvent("popup", [&] { return pc::TraceFields{{"name", "offline_coins"}, {"event", "open"}, {"coins", amount}}; });
}

void OfflineCoinsPopup::OnClickClaim() {
  HapticManager::HaptickHeavy();
  GameManager* gm = director();
  if (!gm) return;
  GameManager::PlayerData().SetOfflineCoinsClaimed(true);
  PayCoins(*gm, offlineCoinsEarned_, GetComponent<pc::RectTransform>(), "offline");
  if (pc::Text* t = coinsTxt.Get()) t->SetText(FormatNumber(0, "000"));
  Util::ShowButton(claimBtn, false);
  pc::TraceEvent("offline", [&] { return pc::TraceFields{{"event", "claimed"}, {"coins", offlineCoinsEarned_}}; });
  Hide();
}

void OfflineCoinsPopup::OnClickReward() {
  RequestRewardVideo(
      AdManager::RewardType::OFFLINE_COINS,
      [self = RefAs<OfflineCoinsPopup>()](AdManager::RewardType t) {
        if (OfflineCoinsPopup* p = self.Get()) p->OnRewarded(t);
      },
      {}, {}, /*logPlacement=*/false);
}

void OfflineCoinsPopup::OnRewarded(AdManager::RewardType rewardType) {
  if (rewardType != AdManager::RewardType::OFFLINE_COINS) return;
  GameManager* gm = director();
  if (!gm) return;
  if (pc::Button* b = rewardBtn.Get()) b->SetInteractable(false);
  // Doubled in 64 bits and then clamped: 180 gives 360, while 1,500,000,000 would pass the 32-bit
  // limit and is held at it instead of wrapping.
  const int32_t doubled = SaturateToInt(int64_t{offlineCoinsEarned_} * 2);
  GameManager::PlayerData().SetOfflineCoinsClaimed(true);
  PayCoins(*gm, doubled, GetComponent<pc::RectTransform>(), "offline_video");
  pc::TraceEvent("offline", [&] { return pc::TraceFields{{"event", "claimed"}, {"coins", doubled}}; });
  // With this button gone, the coins can't also be claimed plainly during the second before the
  // popup closes.
  Util::ShowButton(claimBtn, false);
  world().DelayedCall(1, [self = RefAs<OfflineCoinsPopup>()] {
    if (OfflineCoinsPopup* p = self.Get()) p->Hide();
  });
}

void OfflineCoinsPopup::Hide() {
  // Read before deactivating, so hiding a popup that is already down traces no second close.
  const bool wasShown = gameObject().ActiveSelf();
  gameObject().SetActive(false);
  if (crossPromoHidden_ && UIManager::crossPoromoVisible()) UIManager::ShowCrossPromoPopup();
  // Cleared so that a repeated Hide doesn't bring the tile up again.
  crossPromoHidden_ = false;
  if (wasShown) pc::TraceEvent("popup", [&] { return pc::TraceFields{{"name", "offline_coins"}, {"event", "close"}}; });
}

}  // namespace game
