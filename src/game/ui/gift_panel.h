#pragma once
// The character-gift panel on the round end screen: a wrapped gift whose bar
// fills to the progress towards the next character, with a progress-video
// button (boost) while it is not full, a claim-video button once it is, a
// decline button revealed after the decline delay, and the unlocked
// character seen through the preview camera. The round end panel binds the
// three buttons and drives it.
#include <cstdint>
#include <functional>

#include "game/ui/base_screen.h"
#include "platform/ref.h"
#include "platform/tween.h"
#include "platform/ui_canvas.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_text.h"

namespace game {

class GiftPanel : public Fader {
 public:
  pc::Ref<pc::Text> unlockPercentTxt;
  pc::Ref<pc::Button> claimBtn;
  pc::Ref<pc::Button> noThanksBtn;
  pc::Ref<pc::Button> boostBtn;
  /// The fill; its vertical scale runs from 0 (empty) to 1 (full).
  pc::Ref<pc::RectTransform> maskImg;
  /// Shows what the preview camera films.
  pc::Ref<pc::RawImage> previewImg;
  /// The wrapped-gift picture.
  pc::Ref<pc::SceneObject> giftImg;

  /// Claim button hidden, percentage shown.
  void Init();
  /// Shows the panel and fills the bar from empty to `to` (`from` is not
  /// used), offering the boost; the decline button follows after the delay.
  /// `callback` (may be empty) runs when the bar has filled.
  void Show(int32_t from, int32_t to, std::function<void()> callback);
  /// Fills the bar from empty to `to` (capped at 100 %) over 1 s of game time;
  /// then the claim button when full, else the boost button if
  /// `enableBoost`; then `callback` (may be empty).
  void UpdateProgress(int32_t from, int32_t to, bool enableBoost, std::function<void()> callback);
  void EnableClaim(bool enable);
  void EnableBoost(bool enable);
  /// With true the decline button shows NoThxDelay real seconds from now (a
  /// second call starts the wait again); with false it hides at once.
  void EnableNoThanks(bool enable);
  /// Drops a pending reveal of the decline button.
  void CancelNoThanks();
  /// The character preview in place of the gift (its buttons and label hidden).
  void EnablePreview(bool enable);
  /// Hides the buttons, then fades out, or with `instant` goes at once.
  void Hide(bool instant);

  /// The bar's fill now, 0..1.
  float Fill() const;
  bool IsShown() const { return gameObject().ActiveSelf(); }

 private:
  pc::DelayedCallHandle noThanksDelayedCall;
  pc::Tween fill_;
};

}  // namespace game
