/*
 * Runs small scripts through ScriptRunner on a world simulated headless at 60 frames per second
 * and checks how the commands end. The fixture parses a script, checks its command names and
 * drives the loop until the script quits, runs out, fails or meets the time limit. What the world
 * felt comes back through a probe component and through trace events, which also feed the runner's
 * wait_event. Waits are compared as exact frame counts, so a shift in when commands start shows up
 * here.
 */
#include "app/script_runner.h"

#include <gtest/gtest.h>

#include "app/headless_loop.h"
#include "engine/core/diagnostics.h"
#include "platform/automation.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/trace.h"

namespace app {
namespace {

namespace automation = pc::automation;

/// Records what the frame saw of the pointer and keys.
class InputProbe : public pc::Component {
 public:
  // Grows over a whole test: a second Run in the same test adds to it.
  std::vector<std::string> seen;
  void Update() override {
    auto& in = world().input();
    // Tested in the order down, up, keys, so several changes within one frame are recorded in that
    // order.
    if (in.Pointer().wentDown)
      seen.push_back("down " + std::to_string(int(in.Pointer().position.x)) + "," +
                     std::to_string(int(in.Pointer().position.y)));
    if (in.Pointer().wentUp) seen.push_back("up");
    for (const char* key : {"Space", "Escape", "Tab"}) {
      if (in.KeyWentDown(key)) seen.push_back(std::string(key) + (in.ShiftHeld() ? " with shift" : ""));
      if (in.KeyWentUp(key)) seen.push_back(std::string(key) + " up");
    }
  }
};

class ScriptRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Commands, the locator and the screen provider are registered globally; clearing them before
    // and after a test keeps one test from seeing another's.
    automation::ResetAll();
    world.screen().width = 540;
    world.screen().height = 960;
    probe = &world.CreateObject("probe").AddComponent<InputProbe>();
    // The runner hears trace events the way the program wires it.
    pc::SetTraceSink([this](std::string_view name, const nlohmann::json&) {
      events.emplace_back(name);
      // runner is null until the first Run, so events raised before that are only recorded.
      if (runner) runner->OnEvent(name);
    });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture and must go before the fixture does.
    pc::ClearTraceSink();
    automation::ResetAll();
  }
  LoopResult Run(const std::string& text, double maxSeconds = 30, ScriptEnvironment env = {}) {
    runner = std::make_unique<ScriptRunner>(ParseScript(text, "t.jsonl"), std::move(env));
    // ParseScript lets unknown names pass because the game registers commands later; this check
    // refuses them, so a test has to register its commands before it calls Run.
    runner->CheckCommandsKnown("t.jsonl");
    return RunHeadlessLoop(world, runner.get(), maxSeconds);
  }

  pc::Services services;
  // Built from services, so it is declared after it: members are destroyed in reverse order.
  pc::World world{services};
  InputProbe* probe = nullptr;
  std::unique_ptr<ScriptRunner> runner;
  std::vector<std::string> events;
};

TEST_F(ScriptRunnerTest, WaitsCountSimulatedFrames) {
  auto r = Run("{\"wait_seconds\": 1}\n{\"wait_seconds\": 0.5}\n{\"quit\": true}\n");
  EXPECT_EQ(r.end, LoopEnd::Quit);
  // (1 + 0.5) s at 60 frames per second; quit adds no frame of its own.
  EXPECT_EQ(r.frames, 90);
}

TEST_F(ScriptRunnerTest, TapPressesThenReleasesOnTheNextFrameAtCanvasPoint) {
  auto r = Run(
      "{\"tap\": [100, -200]}\n{\"key\": \"SPACE\"}\n{\"key\": \"ESCAPE\"}\n{\"key\": \"SHIFT+TAB\"}\n"
      "{\"wait_seconds\": 0.1}\n");
  EXPECT_EQ(r.end, LoopEnd::ScriptDone);
  // 540x960 is half the reference: (270 + 50, 480 - 100). Each key is held
  // for a frame (without a UI Space is only a key); Shift is held with its key.
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"down 320,380", "up", "Space", "Space up", "Escape", "Escape up",
                                                   "Tab with shift", "Tab up"}));
}

TEST_F(ScriptRunnerTest, ClickUsesTheLocatorAndFailsAfterFiveSeconds) {
  automation::SetUiObjectLocator([](std::string_view name) -> std::optional<pc::Vec2> {
    if (name == "StartButton") return pc::Vec2{10, 20};
    return std::nullopt;
  });
  Run("{\"click\": \"StartButton\"}\n");
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"down 10,20", "up"}));

  auto r = Run("{\"click\": \"Nothing\"}\n");
  EXPECT_EQ(r.end, LoopEnd::ScriptFailed);
  // The click is retried for 5 s * 60 = 300 frames before it gives up.
  EXPECT_EQ(r.frames, 300);
  EXPECT_NE(runner->Failure().find("line 1"), std::string::npos);
  EXPECT_NE(runner->Failure().find("click: no UI object named Nothing"), std::string::npos);
}

TEST_F(ScriptRunnerTest, WaitEventSeesOnlyEventsAfterThePreviousCommand) {
  // "ping" fires on frames 10 and 40; the wait after the 0.5 s pause must
  // ignore the first and hold until the second.
  world.DelayedCall(10 / 60.0f - 0.001f, [] { pc::TraceEvent("ping"); }, pc::TimeMode::Real);
  // The pause takes 30 frames, so this ping on frame 40 is the first one after it. The 0.001 s
  // taken off keeps rounding from pushing the call to the next frame.
  world.DelayedCall(40 / 60.0f - 0.001f, [] { pc::TraceEvent("ping"); }, pc::TimeMode::Real);
  auto r = Run("{\"wait_seconds\": 0.5}\n{\"wait_event\": \"ping\"}\n{\"quit\": true}\n");
  EXPECT_EQ(r.end, LoopEnd::Quit);
  EXPECT_EQ(r.frames, 40);
}

TEST_F(ScriptRunnerTest, WaitScreenFollowsTheProviderAndTimesOutOtherwise) {
  std::string screen = "SPLASH_PANEL";
  automation::SetScreenProvider([&] { return screen; });
  world.DelayedCall(1.0f, [&] { screen = "HOME_PANEL"; }, pc::TimeMode::Real);
  auto shown = Run("{\"wait_screen\": \"HOME_PANEL\"}\n");
  EXPECT_EQ(shown.end, LoopEnd::ScriptDone);
  // The switch is due after 60 frames, and the wait ends one frame later.
  EXPECT_EQ(shown.frames, 61);

  auto r = Run("{\"wait_screen\": \"LEVEL_COMPLETE_PANEL\"}\n", 2);
  EXPECT_EQ(r.end, LoopEnd::TimeLimit);
  EXPECT_EQ(r.frames, 120);
  EXPECT_EQ(runner->Current()->line, 1);
}

TEST_F(ScriptRunnerTest, RegisteredCommandsRunEachFrameUntilDone) {
  std::vector<std::string> calls;
  automation::RegisterCommand("slap", [&](const automation::CommandCall& call) {
    calls.push_back(call.value.dump() + (call.first ? " first" : ""));
    // Two calls answer Running and the third Done, so the runner must come back twice, with first
    // set on the opening call alone.
    return calls.size() < 3 ? automation::CommandStatus::Running() : automation::CommandStatus::Done();
  });
  automation::RegisterCommand("ads", [](const automation::CommandCall&) {
    return automation::CommandStatus::Failed("no ad network");
  });
  auto r = Run("{\"slap\": \"miss\"}\n{\"ads\": {}}\n");
  EXPECT_EQ(calls, (std::vector<std::string>{"\"miss\" first", "\"miss\"", "\"miss\""}));
  EXPECT_EQ(r.end, LoopEnd::ScriptFailed);
  EXPECT_NE(runner->Failure().find("line 2"), std::string::npos);
  EXPECT_NE(runner->Failure().find("no ad network"), std::string::npos);

  EXPECT_THROW(Run("{\"alert\": \"OK\"}\n"), ScriptError);
}

TEST_F(ScriptRunnerTest, AppLifecycleAndClockCommands) {
  struct Lifecycle : pc::Component {
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  };
  auto& life = world.CreateObject("life").AddComponent<Lifecycle>();
  double minutes = 0;
  ScriptEnvironment env;
  // With this hook set the command hands its minutes over; the empty ScriptEnvironment further
  // down has none, which makes the same command fail.
  env.advanceClock = [&](double m) { minutes += m; };
  auto r = Run("{\"app\": \"pause\"}\n{\"clock_advance_minutes\": 90}\n{\"app\": \"resume\"}\n{\"app\": \"quit\"}\n",
               30, env);
  EXPECT_EQ(r.end, LoopEnd::Quit);
  EXPECT_EQ(life.seen, (std::vector<std::string>{"pause", "resume"}));
  EXPECT_EQ(minutes, 90);

  // The desktop's system clock cannot be moved: say so rather than pretend.
  auto failed = std::make_unique<ScriptRunner>(ParseScript("{\"clock_advance_minutes\": 1}", "t"), ScriptEnvironment{});
  pc::Services s2;
  pc::World w2{s2};
  RunHeadlessLoop(w2, failed.get(), 1);
  EXPECT_TRUE(failed->Failed());
}

TEST_F(ScriptRunnerTest, EachCommandIsTracedAsItStarts) {
  Run("{\"wait_seconds\": 0.1}\n{\"quit\": true}\n");
  // One entry per command, not per frame: the wait alone lasts 6 frames.
  EXPECT_EQ(std::count(events.begin(), events.end(), "script"), 2);
}

}  // namespace
}  // namespace app
