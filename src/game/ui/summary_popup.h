#pragma once
// The championship summary (NORMAL mode), opened after the stage's last
// round, won or lost: the three rounds' victory and bonus coins, their total,
// and the payout. A won championship pays the total, or the total times a
// drawn multiplier (2, 3 or 4) for a video; a lost one pays it as a claim.
#include <array>
#include <cstdint>

#include "game/services/ad_manager.h"
#include "game/ui/base_screen.h"
#include "game/ui/result_rows.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_text.h"

namespace game {

class SummaryPopup : public Popup {
 public:
  pc::Ref<pc::Button> rewardBtn;    ///< won: the video, total × multiplier
  pc::Ref<pc::Button> claimBtn;     ///< lost: the total
  pc::Ref<pc::Button> noThanksBtn;  ///< won: the total without a video
  std::array<pc::Ref<pc::Text>, 3> roundVicTxt;
  std::array<pc::Ref<pc::Text>, 3> roundBonusTxt;
  std::array<pc::Ref<pc::Text>, 3> roundShotTypeTxt;
  std::array<pc::Ref<pc::Graphic>, 3> bonusTypeBg;
  pc::Ref<pc::Text> titleTxt;
  pc::Ref<pc::Text> totalTxt;
  pc::Ref<pc::Text> crossTxt;
  pc::Ref<pc::Text> failedTxt;
  pc::Ref<pc::Graphic> failedBgImg;
  result_rows::RowColors colors;
  /// Raised by Hide (not on the lost championship's claim).
  pc::Event<> onClosePopupEvent;

  /// Wires the buttons and hides the popup.
  void Init();
  void Show();
  void OnClickReward();
  void OnClickClaim();
  void OnClickNoThanks();
  void OnRewarded(AdManager::RewardType rewardType);
  /// Goes at once and raises onClosePopupEvent.
  void Hide();

  int32_t totalCoins() const { return totalCoins_; }
  int32_t coinMultiplier() const { return coinMultiplier_; }
  bool IsShown() const { return gameObject().ActiveSelf(); }

 private:
  int32_t totalCoins_ = 0;
  int32_t coinMultiplier_ = 2;
  bool wired_ = false;
  pc::DelayedCallHandle noThanksCall_;
  void Pay(int32_t coins, const char* reason);
};

}  // namespace game
