#pragma once
// What Escape (and a phone's back key) does, screen by screen: with an alert
// up it closes the alert without its button; with the settings up it closes
// them; on the home screen it leaves the game; in a match it opens the
// settings (the pause). While an ad or the consent popup covers the game it
// leaves the key to them (an ad closes itself on it once it may; the consent
// popup wants an answer). Elsewhere it does nothing.
#include "platform/scene.h"

namespace game {

class UIManager;

class BackKey : public pc::Component {
 public:
  explicit BackKey(UIManager& ui);
  void Update() override;

 private:
  pc::Ref<UIManager> ui_;
};

}  // namespace game
