#pragma once
// What Escape (and a phone's back key) does, screen by screen: on the home
// screen it leaves the game, in a match it pauses, with the pause up it
// resumes. Elsewhere it does nothing.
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
