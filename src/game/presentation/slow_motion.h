#pragma once
// Knock-out slow motion: the world runs at a tenth of its speed for a few
// seconds of real time, physics stepping finer so nothing jumps.
#include <functional>

#include "platform/scene.h"

namespace game {

class SlowMotion : public pc::Component {
 public:
  /// Time scale of a spell, and the fixed step at normal speed.
  static constexpr float kSlowScale = 0.1f;
  static constexpr float kNormalFixedStep = 0.02f;

  /// Seconds of real time one spell lasts.
  float maxAmount = 3;

  /// Starts a spell: slows the world down if it runs at normal speed (a
  /// scale someone else set is left alone) and ends it `maxAmount` real
  /// seconds later, running `callback` (may be empty). A second Apply during a
  /// spell replaces the callback; the first end to come back restores speed.
  void Apply(std::function<void()> callback);
  /// The routine that ends a spell.
  pc::Routine OnEnd();

 private:
  std::function<void()> callback_;
};

}  // namespace game
