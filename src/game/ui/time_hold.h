#pragma once
// Game time stands still while a popup that pauses the game is up (the
// settings and the consent popup). Each holds it while it shows and lets go
// when it hides or goes away; time runs again once nobody holds it, whatever
// order they close in. The trace hears "pause" {"on"} when time stops and
// when it runs again.
#include "platform/scene.h"

namespace game {

class TimeHold {
 public:
  /// Holds game time in `world` (once; a second Take does nothing).
  void Take(pc::World& world);
  /// Lets go (once).
  void Release(pc::World& world);
  bool Held() const { return held_; }

 private:
  bool held_ = false;
  static inline int holders_ = 0;
};

}  // namespace game
