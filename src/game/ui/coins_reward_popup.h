#pragma once
// The round's coins in the linear modes: the victory and bonus coins of the
// round just won and their total, paid plainly or times a drawn multiplier
// (5, 6 or 7) for a video. It opens with its buttons hidden; the round end
// panel lets them show once the gift and streak steps are over.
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

class CoinsRewardPopup : public Popup {
 public:
  pc::Ref<pc::Button> rewardBtn;
  pc::Ref<pc::Button> noThanksBtn;
  pc::Ref<pc::Text> roundVicTxt;
  pc::Ref<pc::Text> roundBonusTxt;
  pc::Ref<pc::Text> roundShotTypeTxt;
  pc::Ref<pc::Text> titleTxt;
  pc::Ref<pc::Text> totalTxt;
  pc::Ref<pc::Graphic> bonusTypeBg;
  result_rows::RowColors colors;
  /// Canvas y of the card with the streak track above it, and without (lower).
  float withStreakY = 0;
  float withoutStreakY = -93;
  /// Raised by Hide.
  pc::Event<> onClosePopupEvent;

  void Init();
  void Show(int32_t roundVicPoints, int32_t roundBonusPoints);
  /// The video button at once, the decline button after the decline delay.
  void EnableReward();
  void OnClickReward();
  void OnClickNoThanks();
  void OnRewarded(AdManager::RewardType rewardType);
  /// Goes at once and raises onClosePopupEvent.
  void Hide();
  /// Goes without the event (the streak's gift boxes take the stage).
  void HideWithoutCallback();
  /// Back after the gift boxes, as it was.
  void Activate();

  int32_t totalCoins() const { return totalCoins_; }
  int32_t coinMultiplier() const { return coinMultiplier_; }
  bool IsShown() const { return gameObject().ActiveSelf(); }

 private:
  int32_t totalCoins_ = 0;
  int32_t coinMultiplier_ = 5;
  bool wired_ = false;
  pc::DelayedCallHandle noThanksCall_;
  void Pay(int32_t coins, const char* reason);
};

}  // namespace game
