#pragma once
// Two small picture controls the popups use: a toggle drawn as one of two
// pictures, and a picture that reports its clicks with itself as argument.
#include <string>

#include "platform/scene.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_text.h"

namespace game {

/// One state's look: a sprite (may be empty: the colour alone), the image's
/// colour, and the caption of the "Label" child (left alone when empty).
struct StatePicture {
  pc::Sprite sprite{};
  pc::Color color = pc::Color::White();
  std::string caption;
};

/// A toggle drawn as an image: `onSprite` when on, `offSprite` when off. The
/// Button on the same object (added before it) clicks it, so a tap and the
/// keyboard's focus reach it alike.
class ImageButton : public pc::Component {
 public:
  StatePicture onSprite;
  StatePicture offSprite;
  pc::UiEvent<> clickEvent;

  bool On() const { return on_; }
  void SetOn(bool on) { on_ = on; }

  /// Shows the picture of the current state on the image of this object.
  void RefreshUI();
  /// Flips the state, redraws, raises clickEvent.
  void Toggle();
  /// A click of the Button on this object: Toggle.
  void OnPointerClick(const pc::PointerEvent&) { Toggle(); }
  /// Listens to the Button on this object, if there is one.
  void Awake() override;

 private:
  bool on_ = false;
};

/// Shows `picture` on `object`'s image and its "Label" child.
void ShowStatePicture(pc::SceneObject& object, const StatePicture& picture);

/// An image that raises clickEvent with its own object when clicked.
class ImageMouseOver : public pc::Component, public pc::PointerHandler {
 public:
  pc::UiEvent<pc::SceneObject&> clickEvent;
  void OnPointerClick(const pc::PointerEvent&) override { clickEvent.Invoke(gameObject()); }
};

}  // namespace game
