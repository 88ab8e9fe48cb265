#pragma once
// The desktop frame loop: real frame times, paced to the target frame rate
// when vsync does not pace it already.
#include <algorithm>

#include "app/frame_loop.h"

namespace app {

/// Steps `world` with measured real time until it quits, the script (if any)
/// ends or fails, or `maxSeconds` of real time pass (0: no limit).
LoopResult RunDesktopLoop(pc::World& world, ScriptRunner* runner, double maxSeconds);

/// A measured frame time as the world's step: a frame longer than 0.1 s
/// counts as 0.1 s, so a stall (or a page in the background) does not
/// fast-forward the game.
inline float FrameDelta(double measuredSeconds) {
  return static_cast<float>(std::clamp(measuredSeconds, 0.0, 0.1));
}

}  // namespace app
