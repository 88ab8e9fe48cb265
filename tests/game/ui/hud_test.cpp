// The screen manager's moving parts in a small world: coin flights and their
// running balance, count-ups, and the fades every screen shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clocks.h"
#include "game/progression/level_manager.h"
#include "game/ui/base_screen.h"
#include "game/ui/ui_builder.h"
#include "game/ui/image_button.h"
#include "game/ui/ui_manager.h"
#include "game/ui/util.h"
#include "platform/services.h"
#include "platform/storage.h"
#include "platform/ui.h"

namespace game {
namespace {

// Builds the real interface from the scene data in a world without the rest of the game. Time
// moves only when a test asks for a frame of a sixtieth of a second, and the random source has a
// fixed seed, so runs repeat exactly.
struct Hud : ::testing::Test {
  pc::SeededRandom random{5};
  pc::Services services;
  std::unique_ptr<pc::World> world;
  UIManager* ui = nullptr;
  PlayerData record;
  Tuning tuning;
  LevelManager levels;

  void SetUp() override {
    services.random = &random;
    world = std::make_unique<pc::World>(services);
    pc::SceneData data = pc::SceneData::Load(PALMCLASH_ASSETS_DIR "/scene");
    ui = &BuildGameUi(*world, data.File("ui"));
    // The balance is set before Bind and Init, which is why the counter starts at "0100" in the
    // tests below.
    record.SetCoins(100);
    ui->Bind(record, tuning, levels, nullptr);
    ui->Init();
  }
  // Members are destroyed in reverse order, so record, tuning and levels would go before the world
  // whose screen manager is bound to them. Resetting the world here ends it first.
  void TearDown() override { world.reset(); }
  void Frame() { world->Step(1.0f / 60); }
  /// Every distinct text the coin counter showed over `seconds`.
  std::vector<std::string> WatchCoins(float seconds) {
    // Starts with the text already on show and adds a text only when it changes, so the result
    // does not depend on how many frames each value lasted.
    std::vector<std::string> shown{ui->coinTxt.text};
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frame();
      if (ui->coinTxt.text != shown.back()) shown.push_back(ui->coinTxt.text);
    }
    return shown;
  }
};

// The 35 coins of value are split over 10 flying coins, 3.5 each. The balance runs 103.5, 107,
// 110.5 and so on, and the halves are shown rounded up as 0104, 0107 and 0111, until it reaches
// 135 exactly.
TEST_F(Hud, CoinFlightCountsTheBalanceUpCoinByCoin) {
  EXPECT_EQ(ui->coinTxt.text, "0100");
  ui->GenerateCoin({270, 480}, 100, 35, true, 10);
  EXPECT_EQ(ui->CoinsInFlight(), 10);
  const auto shown = WatchCoins(2);
  const std::vector<std::string> expected = {"0100", "0104", "0107", "0111", "0114", "0118",
                                             "0121", "0125", "0128", "0132", "0135"};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(ui->CoinsInFlight(), 0);  // every coin is back in the pool
  // The widget shows what the model says after the frame's sync.
  EXPECT_EQ(ui->coinTxt.widget.Get()->GetText(), "0135");
}

// Spending and earning draw on the same pool. A flight that finds too few coins uses what is left,
// and one that finds none must neither grow the pool nor fail.
TEST_F(Hud, SpendingAndAFullPool) {
  ui->TakeAwayCoins({0, 0}, 100, 30, true);
  ui->GenerateCoin({270, 480}, 70, 30, true, 10);  // only 10 of 20 pooled coins left
  EXPECT_EQ(ui->CoinsInFlight(), UIManager::kCoinPoolSize);
  ui->GenerateCoin({270, 480}, 70, 30, true, 10);  // none left: nothing flies
  EXPECT_EQ(ui->CoinsInFlight(), UIManager::kCoinPoolSize);
  WatchCoins(2);
  EXPECT_EQ(ui->CoinsInFlight(), 0);
}

// With no coins there is nothing to share the 35 between, so the case must be caught before any
// division, and the text stays at the old balance.
TEST_F(Hud, NoCoinsToFlyLeavesTheCounterAlone) {
  ui->GenerateCoin({270, 480}, 100, 35, true, 0);
  EXPECT_EQ(ui->CoinsInFlight(), 0);
  EXPECT_EQ(WatchCoins(1), std::vector<std::string>{"0100"});
}

TEST_F(Hud, CountUpShowsRoundedUpValuesThenTheFinalPattern) {
  HudText label;
  ui->RunningNumber(100, 40, 1, label, "0", "-{0}", false);
  EXPECT_EQ(label.text, "100");  // the first value is the start itself
  std::vector<std::string> shown{label.text};
  // 70 frames are about 1.17 seconds, enough for the one-second count to end.
  for (int i = 0; i < 70; ++i) {
    Frame();
    if (label.text != shown.back()) shown.push_back(label.text);
  }
  EXPECT_EQ(shown.back(), "-40");
  // Checks that the running values never rise on the way from 100 to 40. The last entry is left
  // out because it is the final pattern, where the minus sign is part of the text and not a value.
  for (size_t i = 1; i + 1 < shown.size(); ++i) EXPECT_LE(std::stoi(shown[i]), std::stoi(shown[i - 1]));
  HudText instant;
  ui->RunningNumber(0, 150, 0, instant, "0", "+{0}", false);
  EXPECT_EQ(instant.text, "+150");  // no duration: the final text at once

  // The class-wide helper counts on the screen manager the label lives under;
  // a label outside the screens is left as it is.
  pc::Text& onCanvas = pc::CreateUiObject(*world, "Score", &ui->transform()).gameObject().AddComponent<pc::Text>();
  // With no duration the final text appears within the call, so no frame has to pass before the
  // check.
  Util::RunningRumber(0, 7, 0, onCanvas, "0", "{0}", false);
  EXPECT_EQ(onCanvas.GetText(), "7");
  pc::Text& loose = pc::CreateUiObject(*world, "Loose", nullptr).gameObject().AddComponent<pc::Text>();
  Util::RunningRumber(0, 7, 0, loose, "0", "{0}", false);
  EXPECT_EQ(loose.GetText(), "");
}

// The fade must start from what the player last saw: a screen hidden at once comes back fully
// visible, but one that faded out has to fade in again from zero.
TEST_F(Hud, HiddenAtOnceShowsAtOnceAndAFadedOutScreenFadesInFromZero) {
  BaseScreen* home = ui->FindByScreen(UIManager::Screen::HOME_PANEL);
  ASSERT_NE(home, nullptr);
  auto* group = home->GetComponent<pc::CanvasGroup>();
  ui->SwitchScreen(UIManager::Screen::HOME_PANEL);
  EXPECT_FLOAT_EQ(group->Alpha(), 1);  // hidden at once by Init: no visible fade
  home->Hide(false);
  // 40 frames are about 0.67 seconds, longer than the fade, so the screen has reached its end
  // state and is switched off.
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_FALSE(home->gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(group->Alpha(), 0);
  EXPECT_FALSE(group->Interactable());
  home->Show();
  Frame();
  EXPECT_GT(group->Alpha(), 0);
  // One frame into the fade the screen must be barely visible; a higher value would mean it had
  // not started from zero.
  EXPECT_LT(group->Alpha(), 0.2f);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_FLOAT_EQ(group->Alpha(), 1);
  EXPECT_TRUE(group->Interactable());
}

TEST_F(Hud, SwitchingLeavesExactlyOneScreenAndAnUnknownOneLeavesNone) {
  ui->SwitchScreen(UIManager::Screen::GAME_PLAY_PANEL);
  int shown = 0;
  for (BaseScreen* s : ui->screens) shown += s->gameObject().ActiveSelf();
  EXPECT_EQ(shown, 1);
  EXPECT_NE(ui->FindGamePlayPanel(), nullptr);
  // Nine matches no screen. The old one is still hidden, and the current screen becomes empty
  // rather than keeping the old value or the bad one.
  ui->SwitchScreen(static_cast<UIManager::Screen>(9));
  shown = 0;
  for (BaseScreen* s : ui->screens) shown += s->gameObject().ActiveSelf();
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(ui->CurrentScreen().has_value());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Starting the same pulse twice must leave one tween on the transform, since two running together
// would both drive its scale.
TEST_F(Hud, APulseDoesNotStackAndAnImageToggleFlipsItsPicture) {
  pc::SceneObject& badge = *world->FindObject("StartButton");
  Util::Scale(badge, 1.1f, 0.3f, -1, pc::LoopType::Yoyo);
  Util::Scale(badge, 1.1f, 0.3f, -1, pc::LoopType::Yoyo);
  EXPECT_EQ(pc::CountTweens(&badge.transform()), 1);

  auto& toggle = pc::CreateUiObject(*world, "Toggle", &ui->transform());
  auto& image = toggle.gameObject().AddComponent<pc::Image>();
  auto& button = toggle.gameObject().AddComponent<ImageButton>();
  // The image has no picture of its own, so the off state is an empty sprite. That lets the second
  // click prove that the earlier picture is put back.
  button.onSprite.sprite = pc::Sprite::FromTexture(std::make_shared<pc::Texture>(2, 2));
  int clicks = 0;
  button.clickEvent.AddListener([&] { ++clicks; });
  button.OnPointerClick({});
  EXPECT_TRUE(button.On());
  EXPECT_EQ(image.GetSprite().texture, button.onSprite.sprite.texture);
  button.OnPointerClick({});
  EXPECT_FALSE(button.On());
  EXPECT_FALSE(image.GetSprite());
  // The click event fires on both clicks, whether the toggle turns on or off.
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Changes the loaded scene data in memory to check how the layout is read, without building any
// interface.
TEST(HudLayout, SceneValuesOverrideDefaultsAndABadOneNamesItsKey) {
  pc::SceneData data = pc::SceneData::Load(PALMCLASH_ASSETS_DIR "/scene");
  data.Merge({{"ui", {{"layout", {{"upgradeRowBottom", 222}}}}}});
  const UiLayout l = UiLayout::Load(data.File("ui"));
  EXPECT_FLOAT_EQ(l.upgradeRowBottom, 222);
  // A key the merge did not touch still has the default from the struct itself.
  EXPECT_FLOAT_EQ(l.crossHairSize, UiLayout{}.crossHairSize);

  // The wrong type must throw rather than fall back to the default, and the message has to name
  // the key so the bad entry can be found in the scene data.
  data.Merge({{"ui", {{"layout", {{"tapPromptY", "low"}}}}}});
  try {
    UiLayout::Load(data.File("ui"));
    FAIL() << "a text where a number belongs was accepted";
  } catch (const pc::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("tapPromptY"), std::string::npos) << e.what();
  }
}

// Runs the labels on a screen manager with no world behind it, so the texts are checked in the
// model alone. The list given to it holds the tutorial label first, then the rounds, with the
// final round last.
TEST(HudProgress, LabelsByModeTutorialAndTheStagesLastLevel) {
  UIManager hud({"TUTORIAL", "ROUND 1", "ROUND 2", "FINAL ROUND"});
  PlayerData record;
  Tuning tuning;
  // Builds a stage table from level counts, numbering stages and levels from zero: {5, 2} gives
  // stage 0 with five levels and stage 1 with two.
  auto table = [](std::vector<int> levelsPerStage) {
    std::vector<Stage> stages;
    for (size_t s = 0; s < levelsPerStage.size(); ++s) {
      stages.push_back({.id = static_cast<int32_t>(s), .levels = {}});
      for (int l = 0; l < levelsPerStage[s]; ++l) stages.back().levels.push_back({.id = l});
    }
    return stages;
  };
  LevelManager three(table({3, 3, 3, 3, 3})), uneven(table({5, 2}));
  // The order of the rows matters, because one screen manager runs through them and some rows
  // expect the label of the row before to remain. In the linear modes the number counts the levels
  // already passed: stage 2, level 1 with three levels per stage gives 2 * 3 + 1 = 7.
  const struct {
    LevelManager* levels;
    Mode mode;
    bool tutorial;
    int stage, level;
    const char* levelTxt;
    const char* stageTxt;
  } cases[] = {
      {&three, Mode::NORMAL, true, 0, 0, "TUTORIAL", "CHAMPIONSHIP 1"},
      {&three, Mode::NORMAL, false, 0, 0, "ROUND 1", "CHAMPIONSHIP 1"},
      {&three, Mode::NORMAL, false, 2, 1, "ROUND 2", "CHAMPIONSHIP 3"},
      {&three, Mode::NORMAL, true, 4, 2, "FINAL ROUND", "CHAMPIONSHIP 5"},
      {&three, Mode::NORMAL, false, 4, 3, "FINAL ROUND", "CHAMPIONSHIP 5"},  // keeps the last label
      // Longer and shorter stages: the final round is the stage's last level.
      {&uneven, Mode::NORMAL, false, 0, 1, "ROUND 2", "CHAMPIONSHIP 1"},
      {&uneven, Mode::NORMAL, false, 0, 2, "ROUND 2", "CHAMPIONSHIP 1"},  // between round 2 and the last: kept
      {&uneven, Mode::NORMAL, false, 0, 4, "FINAL ROUND", "CHAMPIONSHIP 1"},
      {&uneven, Mode::NORMAL, false, 1, 1, "FINAL ROUND", "CHAMPIONSHIP 2"},
      {&three, Mode::LINEAR_WITH_STREAK, false, 2, 1, "LEVEL 7", ""},
      {&three, Mode::LINEAR_WITHOUT_STREAK, true, 2, 1, "TUTORIAL", ""},
      {&three, Mode::LINEAR_WITHOUT_STREAK, false, 0, 0, "LEVEL 0", ""},
      {&uneven, Mode::LINEAR_WITH_STREAK, false, 3, 1, "LEVEL 13", ""},  // a round of the table (7), stage 0 (5), then 1
  };
  for (const auto& c : cases) {
    hud.Bind(record, tuning, *c.levels, nullptr);
    // The current stage is set before the update because the final round depends on how many
    // levels that stage has. The id is wrapped first, since the last row asks for stage 3 of a
    // table with two stages.
    c.levels->SetCurrentStage(c.levels->FindStageById(c.levels->WrapStageId(c.stage)));
    tuning.gameMode = c.mode;
    record.SetTutorial(c.tutorial);
    hud.UpdateProgress(c.stage, c.level);
    EXPECT_EQ(hud.levelTxt.text, c.levelTxt) << c.stage << "/" << c.level;
    EXPECT_EQ(hud.stageTxt.text, c.stageTxt) << c.stage << "/" << c.level;
  }
  hud.UpdateOpponentProgress(37, 105);
  EXPECT_EQ(hud.opponentHealthTxt.text, "37/105");
  EXPECT_EQ(hud.oppProgressSlider.maxValue, 105);
  hud.SetOppName("Duchess");
  EXPECT_EQ(hud.oppProgressSlider.nameTxt.text, "DUCHESS");
}

}  // namespace
}  // namespace game
