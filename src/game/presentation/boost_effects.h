#pragma once
// The looping decorations of the two boost buttons, running while their
// button shows: the power slap's hand swings with a crackle of electricity,
// the helmet's helmet bobs over a beating heart. Each loop ends on a light
// haptic tick.
#include "platform/ref.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui_canvas.h"
#include "platform/ui_graphics.h"

namespace game {

class PowerSlapEffects : public pc::Component {
 public:
  /// Both images belong to the decoration's own objects; an image fades
  /// through its canvas group (a drawn shape is several graphics).
  PowerSlapEffects(pc::CanvasGroup& electricImg, pc::RectTransform& handImg);
  void OnEnable() override;
  void OnDisable() override;

 private:
  pc::Ref<pc::CanvasGroup> electricImg_;
  pc::Ref<pc::RectTransform> handImg_;
  pc::Tween electricFade_;
  pc::Tween sequence_;
};

class HelmetShieldEffects : public pc::Component {
 public:
  /// Local height of the helmet at rest and at the top of its bob (canvas units).
  static constexpr float kRestY = -37;
  static constexpr float kRaisedY = -20;

  HelmetShieldEffects(pc::CanvasGroup& heartImg, pc::RectTransform& helmetImg);
  void OnEnable() override;
  void OnDisable() override;

 private:
  pc::Ref<pc::CanvasGroup> heartImg_;
  pc::Ref<pc::RectTransform> helmetImg_;
  pc::Tween heartFade_;
  pc::Tween sequence_;
};

}  // namespace game
