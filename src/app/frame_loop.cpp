#include "app/frame_loop.h"

#include <cmath>

#include "app/script_runner.h"
#include "platform/automation.h"
#include "platform/scene.h"
#include "platform/trace.h"

namespace app {

FrameLoop::FrameLoop(pc::World& world, ScriptRunner* runner, double maxSeconds, bool fixedStep)
    : world_(world), runner_(runner), maxSeconds_(maxSeconds), fixedStep_(fixedStep) {
  // Count frames, not summed floats, so the limit is the same on every machine.
  if (fixedStep) maxFrames_ = static_cast<int64_t>(std::ceil(maxSeconds * 60.0 - 1e-9));
}

std::optional<LoopEnd> FrameLoop::End(LoopEnd why) {
  result_.end = why;
  return why;
}

std::optional<LoopEnd> FrameLoop::Frame(float deltaSeconds) {
  if (runner_) {
    runner_->Tick(world_);
    if (runner_->Failed()) return End(LoopEnd::ScriptFailed);
  }
  if (world_.QuitRequested()) return End(LoopEnd::Quit);
  if (!pc::automation::Bot().failure.empty()) return End(LoopEnd::BotFailed);
  if (maxSeconds_ > 0 && (fixedStep_ ? result_.frames >= maxFrames_ : drivenSeconds_ >= maxSeconds_))
    return End(LoopEnd::TimeLimit);
  world_.Step(deltaSeconds);
  drivenSeconds_ += deltaSeconds;
  // A page or a window waits on this line to know a picture is up.
  if (++result_.frames == 1 && !fixedStep_)
    pc::TraceEvent("first_frame", [&] {
      return pc::TraceFields{{"width", world_.screen().width}, {"height", world_.screen().height}};
    });
  if (world_.QuitRequested()) return End(LoopEnd::Quit);
  // Checked after the frame, so input fed by the last command is seen.
  if (runner_ && runner_->Finished()) return End(LoopEnd::ScriptDone);
  return std::nullopt;
}

}  // namespace app
