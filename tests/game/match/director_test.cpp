// The director in a real world with the shipped scene data: start-up, the
// hand-over from splash to home, the start of a game, level resets and saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/clocks.h"
#include "engine/core/diagnostics.h"
#include "engine/core/file_storage.h"
#include "game/combat/ai_manager.h"
#include "game/file_text.h"
#include "game/main_scene.h"
#include "game/match/game_manager.h"
#include "game/progression/level_manager.h"
#include "game/ui/base_screen.h"
#include "game/ui/ui_manager.h"
#include "platform/analytics.h"
#include "platform/automation.h"
#include "platform/log.h"
#include "platform/services.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using HitType = GameManager::HitType;
using Screen = UIManager::Screen;

// Flattens each event into one string, "sink name params". The JSON library's default object keeps
// its keys sorted, so the dumped text has a fixed key order and tests can search it for
// neighbouring keys.
struct CapturedEvents : pc::Analytics {
  std::vector<std::string> events;
  void LogEvent(std::string_view sink, std::string_view name, const nlohmann::json& params) override {
    events.push_back(std::string(sink) + " " + std::string(name) + " " + params.dump());
  }
};

using testing::Slurp;

// The fixture owns everything the world works with and hands it over as raw pointers in
// `services`, so these members have to outlive `world`. Each test starts with its own empty data
// folder and calls Boot itself, which lets it write a save file first.
struct Director : ::testing::Test {
  fs::path dir;
  std::unique_ptr<pc::FileStorage> storage;
  pc::ManualUtcClock clock;
  // A fixed seed keeps random choices the same from run to run.
  pc::SeededRandom random{7};
  CapturedEvents analytics;
  pc::Services services;
  std::vector<std::string> screens;  // "screen" trace events, in order
  std::vector<std::string> log;
  int logSink = 0;
  std::unique_ptr<pc::World> world;

  void SetUp() override {
    // mkdtemp overwrites the X's in its argument, so the template is a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/palmclash_director_XXXXXX";
    dir = mkdtemp(tmpl);
    storage = std::make_unique<pc::FileStorage>(pc::FileStorageOptions{.dataDir = dir.string()});
    services.storage = storage.get();
    services.clock = &clock;
    services.random = &random;
    services.analytics = &analytics;
    // Both sinks capture `this`, so TearDown has to unhook them before the fixture goes away.
    pc::SetTraceSink([this](std::string_view name, const nlohmann::json& fields) {
      if (name == "screen") screens.push_back(fields.at("name").get<std::string>());
    });
    logSink = pc::AddLogSink([this](std::string_view l) { log.emplace_back(l); });
  }
  // The world goes first, while its services, the storage folder and the sinks still exist. The
  // player record is static and survives the world, so it is put back to defaults here; otherwise
  // one test's coins or stage would leak into the next.
  void TearDown() override {
    world.reset();
    pc::automation::ResetAll();
    pc::ClearTraceSink();
    pc::RemoveLogSink(logSink);
    GameManager::PlayerData() = PlayerData{};
    fs::remove_all(dir);
  }

  // Builds the main scene from the shipped data with `patch` merged over it. The save is read in
  // the course of this call, so WriteSave has to come before it. Bad data makes it throw
  // pc::DataError, and by then `world` is already set.
  void Boot(const pc::Json& patch = pc::Json::object(), double launchLead = 0) {
    pc::SceneData data = pc::SceneData::Load(PALMCLASH_ASSETS_DIR "/scene");
    data.Merge(patch);
    world = std::make_unique<pc::World>(services);
    // The lead is set before the scene is built, so it is in place when the splash starts to
    // count.
    world->SetLaunchLead(launchLead);
    BuildMainScene(*world, data);
  }
  void Seconds(float s) {
    // Runs whole frames of 1/60 s plus one extra, so a wait goes slightly past the requested time:
    // 1.5 s is 90 + 1 = 91 steps. The extra frame keeps a delay that ends exactly on the boundary
    // from depending on float rounding.
    for (int i = 0; i < static_cast<int>(s * 60) + 1; ++i) world->Step(1.0f / 60);
  }
  // Dereferences the instance unchecked, as do the two helpers below it, so these work only after
  // Boot.
  GameManager& gm() { return *GameManager::Instance(); }
  LevelManager& levels() { return *gm().LevelManager(); }
  UIManager& ui() { return *gm().UIManager(); }
  fs::path SavePath() const { return dir / "palmclash.dat"; }
  // The temporary stream is closed at the end of the statement, so the file is complete on disk
  // before a following Boot reads it.
  void WriteSave(const PlayerData& d) { std::ofstream(SavePath()) << d.ToJson(); }
  PlayerData OnDisk() const { return PlayerData::FromJson(pc::Json::parse(Slurp(SavePath()))); }
};

TEST_F(Director, FirstLaunchGoesFromSplashToHome) {
  Boot();
  EXPECT_EQ(ui().CurrentScreen(), Screen::SPLASH_PANEL);
  EXPECT_EQ(pc::automation::CurrentScreen(), "SPLASH_PANEL");
  const PlayerData& record = GameManager::PlayerData();
  EXPECT_TRUE(record.Tutorial());
  EXPECT_EQ(record.StageId(), 0);
  EXPECT_EQ(levels().currentStage()->id, 0);
  EXPECT_EQ(levels().currentLevel()->id, 0);
  EXPECT_EQ(world->time().targetFrameRate, 60);
  EXPECT_EQ(ui().coinTxt.text, "0000");

  EXPECT_EQ(gm().phase(), GameManager::Phase::Splash);
  // The two waits lie on either side of the 2 s splash: after about 1.5 s it still shows, after
  // about 2.5 s in total home has replaced it.
  Seconds(1.5f);
  EXPECT_EQ(ui().CurrentScreen(), Screen::SPLASH_PANEL);
  Seconds(1.0f);
  EXPECT_EQ(ui().CurrentScreen(), Screen::HOME_PANEL);
  // Compares the whole list, so a screen reported twice or an extra one in between fails the test
  // as well.
  EXPECT_EQ(screens, (std::vector<std::string>{"SPLASH_PANEL", "HOME_PANEL"}));
  EXPECT_EQ(gm().phase(), GameManager::Phase::Home);
  EXPECT_NE(std::find(log.begin(), log.end(), "*** WaitUntilAdManager ***"), log.end());
  EXPECT_FALSE(fs::exists(SavePath()));  // a fresh record waits for the first save
  EXPECT_TRUE(pc::automation::CurrentState()["tutorial"].get<bool>());
}

// With 1.25 s already used up, 0.75 s of the splash remain. The first wait ends at about 0.62 s,
// just short of that, and the second at about 0.83 s, just past it.
TEST_F(Director, TheWindowsStartUpIsPartOfTheSplashsTime) {
  Boot(pc::Json::object(), /*launchLead=*/1.25);  // the splash's delay is 2 s
  Seconds(0.6f);
  EXPECT_EQ(ui().CurrentScreen(), Screen::SPLASH_PANEL);
  Seconds(0.2f);
  EXPECT_EQ(ui().CurrentScreen(), Screen::HOME_PANEL);
}

// The record keeps the unwrapped stage number while the level manager plays 11 % 10 = 1. Both are
// checked, since writing the wrapped number back would lose the player's progress.
TEST_F(Director, ResumesTheSavedLevelOnAWrappedStage) {
  PlayerData saved;
  saved.SetStageId(11);  // ten stages in the table: plays stage 1
  saved.SetLevelId(1);
  saved.SetCoins(42);
  WriteSave(saved);
  Boot();
  EXPECT_EQ(GameManager::PlayerData().StageId(), 11);
  EXPECT_EQ(levels().currentStage()->id, 1);
  EXPECT_EQ(levels().currentLevel()->id, 1);
  EXPECT_EQ(ui().coinTxt.text, "0042");
  EXPECT_EQ(pc::automation::CurrentState()["coins"], 42);

  // Home has to be reached before its start button is clicked, so this waits out the splash.
  Seconds(2.5f);
  auto* home = dynamic_cast<HomePanel*>(ui().FindByScreen(Screen::HOME_PANEL));
  ASSERT_NE(home, nullptr);
  home->OnClickStart();
  EXPECT_EQ(ui().CurrentScreen(), Screen::GAME_PLAY_PANEL);
  EXPECT_EQ(gm().phase(), GameManager::Phase::WaitingForFirstTap);
  // The labels count from one and use the record's stage, not the wrapped one: stage 11 shows as
  // 12 and level 1 as round 2.
  EXPECT_EQ(ui().stageTxt.text, "CHAMPIONSHIP 12");
  EXPECT_EQ(ui().levelTxt.text, "ROUND 2");
  EXPECT_TRUE(ui().playerProgressSlider.active);
  // The plan is made for round 0 even though the record resumes at level 1.
  EXPECT_EQ(gm().AIManager()->aiRoundConfig().id, 0);
  EXPECT_GT(gm().AIManager()->totalHits(), 0);
  // Stops the test here if nothing was logged, because back() on an empty vector is undefined.
  ASSERT_FALSE(analytics.events.empty());
  EXPECT_NE(analytics.events.back().find(R"("level2":"00011","status":"start")"), std::string::npos)
      << analytics.events.back();
  // No fighters exist yet, so the health bars are left alone.
  EXPECT_EQ(ui().playerHealthTxt.text, "");
}

// A GOOD win in round 0 stores 30 victory points, which lift the loser's points of round 1 from 15
// to 45. After the reset they are back at 15, which shows that the stored points are gone and not
// merely hidden.
TEST_F(Director, ResetLevelClearsTheRoundsAndSaves) {
  Boot();
  gm().CalculateRoundPoints(HitType::GOOD, 0);
  // Moves off level 0 so that the reset's return to it can be seen.
  levels().SetLevel(1);
  EXPECT_EQ(gm().RoundLoserPoints(1), 45);
  gm().ResetLevel();
  EXPECT_EQ(gm().RoundLoserPoints(1), 15);
  EXPECT_EQ(levels().currentLevel()->id, 0);
  PlayerData disk = OnDisk();
  EXPECT_EQ(disk.LevelId(), 0);
  for (int round = 0; round < 3; ++round) EXPECT_EQ(gm().RoundTotalPoints(round), 0);
  EXPECT_EQ(disk.Round1VictoryPoints() + disk.Round1Bonus(), 0);

  // Saved even when there is nothing to clear.
  fs::remove(SavePath());
  gm().ResetLevel();
  EXPECT_TRUE(fs::exists(SavePath()));
}

TEST_F(Director, SaveStoresTheLevelBeingPlayedAndTracesTheRecord) {
  Boot();
  nlohmann::json saved;
  // Installed after Boot, so only saves made from here on are caught; a later "save" event would
  // overwrite an earlier one.
  pc::SetTraceSink([&](std::string_view name, const nlohmann::json& fields) {
    if (name == "save") saved = fields;
  });
  // The level is changed through the level manager and not on the record. Save has to bring it
  // into the file, the record in memory and the traced copy alike.
  levels().SetLevel(2);
  gm().Save();
  EXPECT_EQ(OnDisk().LevelId(), 2);
  EXPECT_EQ(GameManager::PlayerData().LevelId(), 2);
  EXPECT_EQ(saved["ok"], true);
  EXPECT_EQ(saved["record"]["levelId"], 2);
  EXPECT_EQ(saved["path"], SavePath().string());
}

// Stage 16 wraps to 16 % 10 = 6, which has no level 5, so play falls back to level 0 of that
// stage. The stage number in the record stays at 16.
TEST_F(Director, SavedLevelOutsideTheTableStartsTheStageAgain) {
  PlayerData saved;
  saved.SetStageId(16);  // wraps: stage 6 of 10
  saved.SetLevelId(5);
  WriteSave(saved);
  Boot();
  EXPECT_EQ(levels().currentStage()->id, 6);
  ASSERT_NE(levels().currentLevel(), nullptr);
  EXPECT_EQ(levels().currentLevel()->id, 0);
  EXPECT_EQ(GameManager::PlayerData().StageId(), 16);
}

TEST_F(Director, CorruptSaveStartsFreshAndIsKeptAside) {
  // The closing brace is missing, so the text does not parse. The 12 coins that could still be
  // read are not salvaged: the record starts at 0.
  std::ofstream(SavePath()) << "{\"coins\":12";
  Boot();
  EXPECT_TRUE(GameManager::PlayerData().Tutorial());
  EXPECT_EQ(GameManager::PlayerData().Coins(), 0);
  int aside = 0;
  // rfind with position 0 can match only at the start of the name, so this counts names with that
  // prefix, whatever follows it.
  for (const auto& e : fs::directory_iterator(dir))
    aside += e.path().filename().string().rfind("palmclash.dat.unreadable-", 0) == 0;
  EXPECT_EQ(aside, 1);
}

// Each patch spoils one setting of otherwise valid shipped data, and the error text has to mention
// the key concerned so that whoever edits the data can find it.
TEST_F(Director, BadSceneDataNamesTheFileAndKey) {
  const struct {
    const char* patch;
    const char* where;
  } cases[] = {
      {R"({"power": {"levelupPower": "fast"}})", "levelupPower"},
      {R"({"ai": {"aiStageConfigs": [{"id": 5, "aiRoundConfigs": [{"id": 0, "mh": 50, "goh": 10, "grh": 0, "ph": 0}]}]}})",
       "aiRoundConfigs"},
      {R"({"game": {"gameMode": "ENDLESS"}})", "gameMode"},
      {R"({"stages": {"stages": []}})", "stages"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patch);
    try {
      Boot(pc::Json::parse(c.patch));
      // Reached only if Boot accepted the bad data. The failure is recorded without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const pc::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
    // Boot stores the world before it builds the scene, so a throw leaves a partly built one
    // behind. Dropping it here keeps it from still being alive when the next Boot constructs its
    // own.
    world.reset();
  }
}

// The inactive object sits in the middle of the chain, so the walk has to pass through it to reach
// the grandchild. A walk over active objects alone would stop at the root.
TEST(SetLayerRecursively, ReachesInactiveChildren) {
  pc::Services services;
  pc::World world(services);
  pc::SceneObject& root = world.CreateObject("root");
  pc::SceneObject& child = world.CreateObject("child", &root.transform());
  pc::SceneObject& grandchild = world.CreateObject("grandchild", &child.transform());
  child.SetActive(false);
  GameManager::SetLayerRecursively(root, 9);
  EXPECT_EQ(root.Layer(), 9);
  EXPECT_EQ(child.Layer(), 9);
  EXPECT_EQ(grandchild.Layer(), 9);
}

}  // namespace
}  // namespace game
