#pragma once
// The championship summary (NORMAL mode), opened after the stage's last
// round, won or lost: the three rounds' victory and bonus coins, their total,
// and the payout. A won championship pays the total, or the total times a
// drawn multiplier (2, 3 or 4) for a video; a lost one pays it as a claim.
#include <array>

#include "game/ui/multiplier_popup.h"
#include "platform/ref.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_text.h"

namespace game {

class SummaryPopup : public MultiplierPopup {
 public:
  SummaryPopup();

  pc::Ref<pc::Button> claimBtn;  ///< lost: the total
  std::array<pc::Ref<pc::Text>, 3> roundVicTxt;
  std::array<pc::Ref<pc::Text>, 3> roundBonusTxt;
  std::array<pc::Ref<pc::Text>, 3> roundShotTypeTxt;
  std::array<pc::Ref<pc::Graphic>, 3> bonusTypeBg;
  pc::Ref<pc::Text> titleTxt;
  pc::Ref<pc::Text> totalTxt;
  pc::Ref<pc::Text> crossTxt;
  pc::Ref<pc::Text> failedTxt;
  pc::Ref<pc::Graphic> failedBgImg;

  /// Wires the buttons and hides the popup.
  void Init();
  void Show();
  /// Won: the total without a video, and the popup closes.
  void OnClickNoThanks() override;
  /// Lost: the total; the popup goes without its close event (the round end
  /// screen's RETRY is up already) and an interstitial is attempted 1 s later.
  void OnClickClaim();
};

}  // namespace game
