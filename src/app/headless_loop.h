#pragma once
// The headless frame loop: fixed 1/60 s steps, as fast as the machine allows,
// driven by the script when there is one.
#include "app/frame_loop.h"

namespace app {

/// Steps `world` until it quits, the script (if any) ends or fails, or
/// `maxSeconds` of simulated time have passed. The runner ticks before each frame.
LoopResult RunHeadlessLoop(pc::World& world, ScriptRunner* runner, double maxSeconds);

}  // namespace app
