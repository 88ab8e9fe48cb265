/*
 * Remembers the crosshair's anchored position so that it can be put back, and shows a coloured
 * message beside it.
 */
#include "game/meter/cross_hair.h"

namespace game {

void CrossHair::Init() {
  if (auto* rect = GetComponent<pc::RectTransform>()) {
    pc::Vec2 p = rect->AnchoredPosition();
    initPosition_ = {p.x, p.y, 0};
  }
}

// Init must have stored the position first; the message is cleared as well.
void CrossHair::ResetPosition() {
  if (pc::Text* t = infoTxt.Get()) t->SetText("");
  if (auto* rect = GetComponent<pc::RectTransform>()) rect->SetAnchoredPosition({initPosition_.x, initPosition_.y});
}

void CrossHair::SetInfo(const std::string& message, pc::Color color) {
  if (pc::Text* t = infoTxt.Get()) {
    t->SetText(message);
    t->SetColor(color);
  }
}

}  // namespace game
