#include "app/script_runner.h"

#include "app/canvas_mapping.h"
#include "platform/automation.h"
#include "platform/log.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/trace.h"

namespace app {

namespace automation = pc::automation;

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, ScriptEnvironment env)
    : commands_(std::move(commands)), env_(std::move(env)) {}

void ScriptRunner::CheckCommandsKnown(const std::string& label) const {
  for (auto& cmd : commands_)
    if (!IsBuiltInCommand(cmd.name) && !automation::FindCommand(cmd.name))
      throw ScriptError(label + ":" + std::to_string(cmd.line) + ": unknown command \"" + cmd.name + "\"");
}

const ScriptCommand* ScriptRunner::Current() const { return Finished() ? nullptr : &commands_[index_]; }

void ScriptRunner::OnEvent(std::string_view name) {
  if (!eventsSeen_.contains(name)) eventsSeen_.emplace(name);
}

void ScriptRunner::Tick(pc::World& world) {
  releasedThisTick_ = false;
  keyThisTick_ = false;
  while (!Finished() && !Failed() && !world.QuitRequested()) {
    const ScriptCommand& cmd = commands_[index_];
    if (!started_) {
      started_ = true;
      phase_ = 0;
      startRealtime_ = world.time().realtime;
      pc::TraceEvent("script", [&] {
        return pc::TraceFields{{"line", cmd.line}, {"cmd", nlohmann::json::parse(cmd.text)}};
      });
      // wait_event looks only at what happens from here on.
      eventsSeen_.clear();
    }
    Outcome outcome = Run(world, cmd);
    if (outcome != Outcome::Done) return;
    ++index_;
    started_ = false;
  }
}

void ScriptRunner::Release(pc::World& world) {
  world.input().PointerUp(pointer_);
  // A press in the same frame as this release would read as neither.
  releasedThisTick_ = true;
}

ScriptRunner::Outcome ScriptRunner::Fail(std::string why) {
  const ScriptCommand& cmd = commands_[index_];
  failure_ = "script line " + std::to_string(cmd.line) + " " + cmd.text + ": " + why;
  return Outcome::Failed;
}

ScriptRunner::Outcome ScriptRunner::Run(pc::World& world, const ScriptCommand& cmd) {
  const double elapsed = world.time().realtime - startRealtime_;
  const bool first = phase_ == 0;
  const auto& v = cmd.value;

  // The game's own commands, and any it chose to replace.
  if (auto* found = automation::FindCommand(cmd.name)) {
    phase_ = 1;
    // A copy: the handler may register or remove commands while it runs.
    automation::CommandHandler handler = *found;
    auto status = handler(automation::CommandCall{v, first, elapsed});
    switch (status.kind) {
      case automation::CommandStatus::Kind::Running: return Outcome::Running;
      case automation::CommandStatus::Kind::Done: return Outcome::Done;
      case automation::CommandStatus::Kind::Failed: return Fail(status.message);
    }
  }

  const std::string& name = cmd.name;
  if (name == "wait_seconds") {
    // The frame steps add up in float; a hair of slack keeps 60 frames = 1 s.
    return elapsed + 1e-6 >= v.get<double>() ? Outcome::Done : Outcome::Running;
  }
  if (name == "wait_screen") {
    return automation::CurrentScreen() == v.get<std::string>() ? Outcome::Done : Outcome::Running;
  }
  if (name == "wait_event") {
    return eventsSeen_.contains(v.get<std::string>()) ? Outcome::Done : Outcome::Running;
  }
  if (name == "click" || name == "tap") {
    if (phase_ == 0) {
      if (releasedThisTick_) return Outcome::Running;
      if (name == "click") {
        auto centre = automation::LocateUiObject(v.get<std::string>());
        if (!centre) {
          if (elapsed + 1e-6 >= kClickTimeoutSeconds)
            return Fail("click: no UI object named " + v.get<std::string>());
          return Outcome::Running;
        }
        pointer_ = *centre;
      } else {
        const auto& screen = world.screen();
        pointer_ = CanvasToScreen({v[0].get<float>(), v[1].get<float>()}, screen.width, screen.height);
      }
      world.input().PointerMove(pointer_);
      world.input().PointerDown(pointer_);
      phase_ = 1;
      return Outcome::Running;
    }
    // Release on the next frame, as a finger would.
    Release(world);
    return Outcome::Done;
  }
  if (name == "key") {
    const KeyPress press = *ParseKeyPress(v.get<std::string>());
    pc::Input& input = world.input();
    const bool held = press.key == "Space" || press.shift;
    if (phase_ == 0) {
      // Space may tap: a press right after a release would read as neither.
      if (press.key == "Space" && releasedThisTick_) return Outcome::Running;
      // One key a frame, as fingers press them: two in one frame would read
      // as one, and Shift would reach the other.
      if (keyThisTick_) return Outcome::Running;
      input.SetShiftHeld(press.shift);
      input.KeyDown(press.key);
      keyThisTick_ = true;
      if (!held) {
        // A plain key goes down and up within the frame.
        input.KeyUp(press.key);
        return Outcome::Done;
      }
      // Space is held a frame, as the window holds a tap; Shift with its key.
      phase_ = 1;
      return Outcome::Running;
    }
    input.KeyUp(press.key);
    input.SetShiftHeld(false);
    // Space's release may be a tap's release (the UI makes it one): the next press waits a frame.
    if (press.key == "Space") releasedThisTick_ = true;
    return Outcome::Done;
  }
  if (name == "screenshot") {
    const std::string file = v.get<std::string>() + ".png";
    if (env_.screenshotDir.empty()) {
      pc::Log("screenshot " + file + " skipped: no --screenshot-dir");
      return Outcome::Done;
    }
    std::string path = env_.screenshotDir + "/" + file, error;
    bool ok = false;
    if (automation::HasScreenshotHook())
      ok = automation::TakeScreenshot(path, &error);
    else if (auto* renderer = world.services().renderer)
      ok = renderer->Screenshot(path, &error);
    else
      error = "no renderer to capture from";
    // A run without pictures still tells us something; log and go on.
    pc::Log(ok ? pc::LogLevel::Info : pc::LogLevel::Warning,
            ok ? "screenshot " + path : "screenshot " + file + " not written: " + error);
    return Outcome::Done;
  }
  if (name == "quit") {
    world.RequestQuit();
    return Outcome::Done;
  }
  if (name == "app") {
    const std::string what = v.get<std::string>();
    if (what == "pause") {
      world.NotifyFocus(false);
      world.NotifyPause(true);
    } else if (what == "resume") {
      world.NotifyPause(false);
      world.NotifyFocus(true);
    } else {
      world.RequestQuit();
    }
    return Outcome::Done;
  }
  if (name == "clock_advance_minutes") {
    if (!env_.advanceClock) return Fail("clock_advance_minutes: the clock of this run cannot be moved (use --headless)");
    env_.advanceClock(v.get<double>());
    return Outcome::Done;
  }
  return Fail("unknown command \"" + name + "\"");
}

}  // namespace app
