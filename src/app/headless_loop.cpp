#include "app/headless_loop.h"

#include <cmath>

#include "app/script_runner.h"
#include "platform/scene.h"

namespace app {

LoopResult RunHeadlessLoop(pc::World& world, ScriptRunner* runner, double maxSeconds) {
  // Count frames, not summed floats, so the limit is the same on every machine.
  const int64_t maxFrames = static_cast<int64_t>(std::ceil(maxSeconds * 60.0 - 1e-9));
  LoopResult result;
  auto end = [&](LoopEnd why) {
    result.end = why;
    return result;
  };
  while (true) {
    if (runner) {
      runner->Tick(world);
      if (runner->Failed()) return end(LoopEnd::ScriptFailed);
    }
    if (world.QuitRequested()) return end(LoopEnd::Quit);
    if (result.frames >= maxFrames) return end(LoopEnd::TimeLimit);
    world.Step(kHeadlessFrameSeconds);
    ++result.frames;
    if (world.QuitRequested()) return end(LoopEnd::Quit);
    // Checked after the frame, so input fed by the last command is seen.
    if (runner && runner->Finished()) return end(LoopEnd::ScriptDone);
  }
}

}  // namespace app
