/*
 * Draws a two-state picture button and flips it when the Button on its object is clicked.
 */
#include "game/ui/image_button.h"

namespace game {

void ShowStatePicture(pc::SceneObject& object, const StatePicture& picture) {
  if (auto* image = object.GetComponent<pc::Image>()) {
    image->SetSprite(picture.sprite);
    image->SetColor(picture.color);
  }
  if (picture.caption.empty()) return;
  if (pc::Transform* label = object.transform().Find("Label"))
    if (auto* text = label->object().GetComponent<pc::Text>()) text->SetText(picture.caption);
}

void ImageButton::RefreshUI() { ShowStatePicture(gameObject(), on_ ? onSprite : offSprite); }

void ImageButton::Awake() {
  if (auto* button = GetComponent<pc::Button>())
    button->onClick.AddListener([self = RefAs<ImageButton>()] {
      if (ImageButton* b = self.Get()) b->Toggle();
    });
}

void ImageButton::Toggle() {
  // The state changes before the event goes out, so a listener that calls On() reads the new
  // value, not the one before the click.
  on_ = !on_;
  RefreshUI();
  clickEvent.Invoke();
}

}  // namespace game
