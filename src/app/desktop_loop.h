#pragma once
// The desktop frame loop: real frame times, paced to the target frame rate
// when vsync does not pace it already.
#include "app/headless_loop.h"

namespace app {

/// Steps `world` with measured real time until it quits, the script (if any)
/// ends or fails, or `maxSeconds` of real time pass (0: no limit). A frame
/// longer than 0.1 s counts as 0.1 s, so a stall does not fast-forward the game.
LoopResult RunDesktopLoop(pc::World& world, ScriptRunner* runner, double maxSeconds);

}  // namespace app
