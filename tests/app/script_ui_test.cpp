// The script runner against the real UI toolkit: what a script clicks and
// taps is what a player's finger would hit.
#include <gtest/gtest.h>

#include "app/headless_loop.h"
#include "app/script_runner.h"
#include "platform/automation.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace app {
namespace {

struct ScriptOnUi : ::testing::Test {
  pc::Services services;
  pc::World world{services};
  pc::Ui ui{world};
  int playClicks = 0, shopClicks = 0;

  void SetUp() override {
    pc::automation::ResetAll();
    services.ui = &ui;
    world.AddSystem(&ui);
    ui.RegisterAutomationLocator();
    // Half the reference size, so canvas units and pixels differ.
    world.screen().width = 540;
    world.screen().height = 960;
    auto& canvas = pc::CreateCanvas(world, "Canvas");
    auto button = [&](const char* name, pc::Vec2 at, int& clicks) {
      auto& rect = pc::CreateUiObject(world, name, &canvas.transform(), {.anchoredPosition = at, .sizeDelta = {300, 120}});
      rect.gameObject().AddComponent<pc::Image>();
      rect.gameObject().AddComponent<pc::Button>().onClick.AddListener([&clicks] { ++clicks; });
    };
    button("Play", {-200, -600}, playClicks);
    button("Shop", {250, 300}, shopClicks);
  }
  void TearDown() override {
    world.RemoveSystem(&ui);
    pc::automation::ResetAll();
  }
  LoopResult Run(const std::string& text) {
    ScriptRunner runner(ParseScript(text, "ui.jsonl"), {});
    return RunHeadlessLoop(world, &runner, 30);
  }
};

TEST_F(ScriptOnUi, ClicksAndTapsLandOnTheirButtons) {
  auto r = Run(
      "{\"click\": \"Play\"}\n"
      "{\"click\": \"Play\"}\n"      // straight after a release: still a second click
      "{\"tap\": [250, 300]}\n"      // Shop's centre in reference canvas units
      "{\"tap\": [0, 0]}\n");        // nothing there
  EXPECT_EQ(r.end, LoopEnd::ScriptDone);
  EXPECT_EQ(playClicks, 2);
  EXPECT_EQ(shopClicks, 1);
}

TEST_F(ScriptOnUi, ClickWaitsForAHiddenButtonToShow) {
  world.FindObject("Shop")->SetActive(false);
  world.DelayedCall(1.0f, [this] { world.FindObject("Shop")->SetActive(true); }, pc::TimeMode::Real);
  auto r = Run("{\"click\": \"Shop\"}\n");
  EXPECT_EQ(r.end, LoopEnd::ScriptDone);
  EXPECT_EQ(shopClicks, 1);
  EXPECT_GT(r.frames, 60);
}

}  // namespace
}  // namespace app
