#pragma once
// The round's coins in the linear modes: the victory and bonus coins of the
// round just won and their total, paid plainly or times a drawn multiplier
// (5, 6 or 7) for a video. It opens with its buttons hidden; the round end
// panel lets them show once the gift and streak steps are over.
#include <cstdint>

#include "game/ui/multiplier_popup.h"
#include "platform/ref.h"
#include "platform/ui_graphics.h"
#include "platform/ui_text.h"

namespace game {

class CoinsRewardPopup : public MultiplierPopup {
 public:
  CoinsRewardPopup();

  pc::Ref<pc::Text> roundVicTxt;
  pc::Ref<pc::Text> roundBonusTxt;
  pc::Ref<pc::Text> roundShotTypeTxt;
  pc::Ref<pc::Text> titleTxt;
  pc::Ref<pc::Text> totalTxt;
  pc::Ref<pc::Graphic> bonusTypeBg;
  /// Canvas y of the card with the streak track above it, and without (lower).
  float withStreakY = 0;
  float withoutStreakY = -93;

  /// Wires the buttons and hides the popup.
  void Init() { InitButtons(); }
  void Show(int32_t roundVicPoints, int32_t roundBonusPoints);
  /// The video button at once, the decline button after the decline delay.
  void EnableReward();
  /// The total without a video; the popup closes and an interstitial is attempted 0.5 s later.
  void OnClickNoThanks() override;
  /// Goes without the event (the streak's gift boxes take the stage).
  void HideWithoutCallback() { Close(); }
  /// Back after the gift boxes, as it was.
  void Activate();
};

}  // namespace game
