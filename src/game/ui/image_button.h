#pragma once
// Two small picture controls the popups use: a toggle drawn as one of two
// pictures, and a picture that reports its clicks with itself as argument.
#include "platform/scene.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"

namespace game {

/// A toggle drawn as an image: `onSprite` when on, `offSprite` when off.
class ImageButton : public pc::Component, public pc::PointerHandler {
 public:
  pc::Sprite onSprite;
  pc::Sprite offSprite;
  pc::UiEvent<> clickEvent;

  bool On() const { return on_; }
  void SetOn(bool on) { on_ = on; }

  /// Shows the picture of the current state on the image of this object.
  void RefreshUI();
  /// Flips the state, redraws, raises clickEvent.
  void OnPointerClick(const pc::PointerEvent&) override;

 private:
  bool on_ = false;
};

/// An image that raises clickEvent with its own object when clicked.
class ImageMouseOver : public pc::Component, public pc::PointerHandler {
 public:
  pc::UiEvent<pc::SceneObject&> clickEvent;
  void OnPointerClick(const pc::PointerEvent&) override { clickEvent.Invoke(gameObject()); }
};

}  // namespace game
