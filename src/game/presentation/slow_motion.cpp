/*
 * Slows the world and its physics step together, then restores both from a routine timed in real
 * seconds, since 3 game seconds would last 30 at this scale.
 */
#include "game/presentation/slow_motion.h"

#include "platform/trace.h"

namespace game {

void SlowMotion::Apply(std::function<void()> callback) {
  callback_ = std::move(callback);
  if (time().timeScale == 1.0f) {
    world().SetTimeScale(kSlowScale);
    // 0.1 * 0.02 = 0.002, which keeps 50 physics steps per real second.
    world().SetFixedDeltaTime(kSlowScale * kNormalFixedStep);
    pc::TraceEvent("slowmo", [&] { return pc::TraceFields{{"on", true}}; });
  }
  StartCoroutine("OnEnd", OnEnd());
}

pc::Routine SlowMotion::OnEnd() {
  co_await pc::WaitForSecondsRealtime(maxAmount);
  world().SetTimeScale(1.0f);
  world().SetFixedDeltaTime(kNormalFixedStep);
  pc::TraceEvent("slowmo", [&] { return pc::TraceFields{{"on", false}}; });
  if (callback_) callback_();
}

}  // namespace game
