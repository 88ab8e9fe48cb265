#include "app/desktop_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/script_runner.h"
#include "platform/scene.h"

namespace app {

LoopResult RunDesktopLoop(pc::World& world, ScriptRunner* runner, double maxSeconds) {
  using Clock = std::chrono::steady_clock;
  LoopResult result;
  auto end = [&](LoopEnd why) {
    result.end = why;
    return result;
  };
  auto last = Clock::now();
  float delta = 1.0f / 60.0f;
  while (true) {
    if (runner) {
      runner->Tick(world);
      if (runner->Failed()) return end(LoopEnd::ScriptFailed);
    }
    if (world.QuitRequested()) return end(LoopEnd::Quit);
    if (maxSeconds > 0 && world.time().realtime >= maxSeconds) return end(LoopEnd::TimeLimit);

    world.Step(delta);
    ++result.frames;
    if (world.QuitRequested()) return end(LoopEnd::Quit);
    if (runner && runner->Finished()) return end(LoopEnd::ScriptDone);

    // Vsync usually holds us to the display; without it, sleep off the rest
    // of the frame so an idle menu does not burn a core.
    const int fps = std::max(world.time().targetFrameRate, 1);
    const auto budget = std::chrono::duration<double>(1.0 / fps);
    auto now = Clock::now();
    if (now - last < budget) {
      std::this_thread::sleep_for(budget - (now - last));
      now = Clock::now();
    }
    delta = static_cast<float>(std::min(std::chrono::duration<double>(now - last).count(), 0.1));
    last = now;
  }
}

}  // namespace app
