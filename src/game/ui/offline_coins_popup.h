#pragma once
// The idle-earnings offer when the game comes back up: the coins earned
// while away (at most 180), taken as they are (CLAIM) or doubled for a video.
#include <cstdint>

#include "game/services/ad_manager.h"
#include "game/ui/base_screen.h"
#include "platform/ref.h"
#include "platform/ui_controls.h"
#include "platform/ui_text.h"

namespace game {

class OfflineCoinsPopup : public Popup {
 public:
  pc::Ref<pc::Button> claimBtn;
  pc::Ref<pc::Button> rewardBtn;
  pc::Ref<pc::Text> coinsTxt;

  /// Wires the buttons (the popup stays as it is).
  void Init();
  /// Offers `amount` coins: logs "offlineCoinsEarned: " and the amount, counts it up, pulses the video.
  void Show(int32_t amount);
  /// The coins as they are; ends the idle period's offer.
  void OnClickClaim();
  /// Double the coins for a video (nothing is logged for this placement).
  void OnClickReward();
  void OnRewarded(AdManager::RewardType rewardType);
  void Hide();

  int32_t offlineCoinsEarned() const { return offlineCoinsEarned_; }
  bool IsShown() const { return gameObject().ActiveSelf(); }

 private:
  int32_t offlineCoinsEarned_ = 0;
  bool wired_ = false;
  bool crossPromoHidden_ = false;
};

}  // namespace game
