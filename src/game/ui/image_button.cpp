#include "game/ui/image_button.h"

namespace game {

void ImageButton::RefreshUI() {
  if (auto* image = GetComponent<pc::Image>()) image->SetSprite(on_ ? onSprite : offSprite);
}

void ImageButton::OnPointerClick(const pc::PointerEvent&) {
  on_ = !on_;
  RefreshUI();
  clickEvent.Invoke();
}

}  // namespace game
