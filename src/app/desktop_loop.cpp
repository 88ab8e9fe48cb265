#include "app/desktop_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/scene.h"

namespace app {

LoopResult RunDesktopLoop(pc::World& world, ScriptRunner* runner, double maxSeconds) {
  using Clock = std::chrono::steady_clock;
  FrameLoop loop(world, runner, maxSeconds, /*fixedStep=*/false);
  auto last = Clock::now();
  float delta = 1.0f / 60.0f;
  while (!loop.Frame(delta)) {
    // Vsync usually holds us to the display; without it, sleep off the rest
    // of the frame so an idle menu does not burn a core.
    // A paused game (minimised, out of focus) only needs a few frames to hear it come back.
    const int fps = world.AppPaused() ? 10 : std::max(world.time().targetFrameRate, 1);
    const auto budget = std::chrono::duration<double>(1.0 / fps);
    auto now = Clock::now();
    if (now - last < budget) {
      std::this_thread::sleep_for(budget - (now - last));
      now = Clock::now();
    }
    delta = FrameDelta(std::chrono::duration<double>(now - last).count());
    last = now;
  }
  return loop.Result();
}

}  // namespace app
