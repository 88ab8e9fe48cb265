/*
 * Calls Frame with a constant step and no sleeping until it returns an end reason.
 */
#include "app/headless_loop.h"

namespace app {

LoopResult RunHeadlessLoop(pc::World& world, ScriptRunner* runner, double maxSeconds) {
  FrameLoop loop(world, runner, maxSeconds, /*fixedStep=*/true);
  while (!loop.Frame(kHeadlessFrameSeconds)) {
  }
  return loop.Result();
}

}  // namespace app
