#pragma once
// Links in the game's texts: a rich text label whose <link="https://...">
// markup opens the page under a click, and the one call every page opens through.
#include <string>

#include "platform/ref.h"
#include "platform/scene.h"
#include "platform/ui_controls.h"
#include "platform/ui_text.h"

namespace pc {
struct Services;
}

namespace game {

/// Opens `url` in the player's browser through the platform's opener, which
/// takes web addresses only. The caller has paused the game (the popups that
/// hold links stop game time while they are up). False when nothing opened.
bool OpenUrl(pc::Services& services, const std::string& url);

/// On a rich text label: a click on one of its links opens the link's target.
class OpenHyperlinks : public pc::Component, public pc::PointerHandler {
 public:
  explicit OpenHyperlinks(pc::Text& label) : label_(label.RefAs<pc::Text>()) {}

  pc::Text* label() const { return label_.Get(); }
  void OnPointerClick(const pc::PointerEvent& event) override;

 private:
  pc::Ref<pc::Text> label_;
};

}  // namespace game
