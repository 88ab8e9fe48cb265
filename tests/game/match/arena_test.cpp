// The arena with the shipped scene data and environments: the start-up
// theme, a championship change behind the fader, and an empty theme entry.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/clocks.h"
#include "engine/core/diagnostics.h"
#include "engine/core/file_storage.h"
#include "engine/render/null_renderer.h"
#include "game/main_scene.h"
#include "game/match/game_manager.h"
#include "game/presentation/level_changer.h"
#include "game/presentation/table.h"
#include "game/ui/ui_manager.h"
#include "platform/automation.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/scene_loading.h"
#include "platform/services.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Boots the main scene with a null renderer, a hand-driven clock and a fixed random seed, so that
// a run can be repeated frame by frame. A test calls Boot first, since the world and the
// GameManager do not exist before it, then steps with Frame and reads the sky, the curtain and the
// recorded theme events.
struct Arena : ::testing::Test {
  fs::path dir;
  std::unique_ptr<pc::FileStorage> storage;
  pc::ManualUtcClock clock;
  pc::SeededRandom random{7};
  std::unique_ptr<pc::Renderer> renderer = pc::CreateHeadlessRenderer();
  pc::SceneLoader scenes;
  pc::Resources resources;
  pc::Physics physics;
  pc::Services services;
  std::vector<std::string> themeEvents;  // "state environment"
  std::unique_ptr<pc::World> world;

  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it has to be a writable array and not a
    // literal. A new directory for each test keeps saved data from leaking into the next.
    char tmpl[] = "/tmp/palmclash_arena_XXXXXX";
    dir = mkdtemp(tmpl);
    storage = std::make_unique<pc::FileStorage>(pc::FileStorageOptions{.dataDir = dir.string()});
    services.storage = storage.get();
    services.clock = &clock;
    services.random = &random;
    services.renderer = renderer.get();
    services.scenes = &scenes;
    services.resources = &resources;
    // The sink holds this fixture's address, so TearDown has to clear it before the fixture goes
    // away.
    pc::SetTraceSink([this](std::string_view name, const nlohmann::json& f) {
      if (name == "theme") themeEvents.push_back(f.at("state").get<std::string>() + " " + f.at("environment").get<std::string>());
    });
  }
  void TearDown() override {
    // The world goes first, while the services it points to still exist and before its data
    // directory is deleted.
    world.reset();
    pc::automation::ResetAll();
    pc::ClearTraceSink();
    // The player data is static and outlives the fixture. Without this, a stage set in one test
    // would choose the starting arena of the next.
    GameManager::PlayerData() = PlayerData{};
    fs::remove_all(dir);
  }
  // The patch is merged over the shipped data before anything is built from it; the default empty
  // object changes nothing.
  void Boot(const pc::Json& patch = pc::Json::object()) {
    pc::SceneData data = pc::SceneData::Load(PALMCLASH_ASSETS_DIR "/scene");
    data.Merge(patch);
    world = std::make_unique<pc::World>(services);
    physics.Install(*world);
    world->AddSystem(&scenes);
    world->AddSystem(renderer.get());
    // Comes last because the scene is built into a world that already has physics, the scene
    // loader and the renderer.
    BuildMainScene(*world, data);
  }
  void Frame() { world->Step(1.0f / 60); }
  GameManager& gm() { return *GameManager::Instance(); }
  pc::Color Sky() { return gm().mainCamera()->SkyMaterial().GetColor("_SkyTint"); }
  float Curtain() {
    pc::SceneObject* c = world->FindObject("Curtain");
    // A missing or inactive curtain counts as fully open. An alpha of 1 means the view is
    // completely hidden.
    return c && c->ActiveSelf() ? c->GetComponent<pc::CanvasGroup>()->Alpha() : 0;
  }
};

TEST_F(Arena, AChampionshipChangeSwapsTheArenaOnlyBehindTheFader) {
  Boot();
  // Loading takes some frames, so this waits for at most 30, half a second.
  for (int i = 0; i < 30 && !scenes.IsSceneLoaded("Beach"); ++i) Frame();
  ASSERT_TRUE(scenes.IsSceneLoaded("Beach")) << "the first championship's arena, loaded without a fade";
  EXPECT_FALSE(world->FindObjectsWithTag("Crowd").empty()) << "with its spectators";
  const pc::Color beachSky = Sky();

  GameManager::PlayerData().SetStageId(1);  // as the won championship left it
  gm().LoadTheme(true);
  bool sawCover = false, gymUp = false;
  int frames = 0;
  for (; frames < 300; ++frames) {
    // The state is noted before the step and compared after it, which ties each change to the
    // frame it happened in. The curtain must be fully closed in that same frame.
    const bool beachBefore = scenes.IsSceneLoaded("Beach");
    const pc::Color skyBefore = Sky();
    Frame();
    const bool covered = Curtain() >= 1.0f;
    sawCover = sawCover || covered;
    if (beachBefore && !scenes.IsSceneLoaded("Beach")) {
      EXPECT_TRUE(covered) << "the old arena goes under cover";
    }
    if (!(skyBefore == Sky())) {
      EXPECT_TRUE(covered) << "the new sky comes under cover";
    }
    if (!gymUp && scenes.IsSceneLoaded("Gym")) {
      gymUp = true;
      EXPECT_TRUE(covered) << "the new arena comes alive under cover";
      EXPECT_EQ(gm().UIManager()->CurrentScreen(), UIManager::Screen::GAME_PLAY_PANEL);
    }
    // Ends once the new arena is up and the fader has opened again. The limit of 300 frames only
    // stops a change that never finishes; the real bound is the 120 checked below.
    if (gymUp && !gm().scene().levelChanger->Covering()) break;
  }
  EXPECT_TRUE(sawCover);
  EXPECT_TRUE(gymUp);
  EXPECT_LT(frames, 120) << "fade out, swap and fade in within two seconds";
  EXPECT_FALSE(scenes.IsSceneLoaded("Beach"));
  EXPECT_EQ(Curtain(), 0.0f);
  EXPECT_FALSE(Sky() == beachSky);
  EXPECT_EQ(gm().UIManager()->CurrentScreen(), UIManager::Screen::GAME_PLAY_PANEL);
  EXPECT_EQ(gm().phase(), GameManager::Phase::WaitingForFirstTap) << "a fresh round awaits its first tap";
  // The exact list also rules out extra loads: one load and one activation for each arena, with
  // Gym starting only after Beach was active.
  const std::vector<std::string> expected{"loading Beach", "active Beach", "loading Gym", "active Gym"};
  EXPECT_EQ(themeEvents, expected);
}

TEST_F(Arena, ChampionshipAfterChampionshipEachArenaInTurn) {
  Boot();
  for (int i = 0; i < 30; ++i) Frame();
  // Entry 0 belongs to stage 1, since stage 0 has already shown Beach at start-up. Five arenas
  // serve all stages, so stage 5 is Beach again and stage 6 Gym.
  const char* arenas[] = {"Gym", "Snowfield", "NeonStreet", "Canyon", "Beach", "Gym"};
  for (int stage = 1; stage <= 6; ++stage) {
    SCOPED_TRACE(stage);
    GameManager::PlayerData().SetStageId(stage);
    gm().LoadTheme(true);
    int frames = 0;
    do {
      Frame();
    } while ((gm().scene().levelChanger->Covering() || ++frames < 3) && frames < 600);
    // Comparing the whole list shows that the previous arena was unloaded and not merely covered
    // by the next.
    EXPECT_EQ(scenes.LoadedScenes(), std::vector<std::string>{arenas[stage - 1]});
  }
}

TEST_F(Arena, AnEmptyThemeEntryLeavesTheArenaAsItIs) {
  // Replaces the list of themes with a single null entry, so stage 0 finds a theme slot with
  // nothing in it.
  Boot({{"themes", {{"themes", pc::Json::array({nullptr})}}}});
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_TRUE(scenes.LoadedScenes().empty());
  // A newly made camera supplies the expected tint, so the test does not repeat the default
  // colour.
  EXPECT_EQ(Sky(), pc::Camera().SkyMaterial().GetColor("_SkyTint")) << "the sky keeps its own tint";
  Table* table = gm().scene().table;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->tableMesh()->Child(0)->Child(0)->object().GetComponent<pc::MeshRenderer>()->Color(),
            pc::Color::Hex(0x8a5a32))
      << "and the table its wood";
  // The trailing space is intended: events are joined as state, space, environment, and here the
  // environment name is empty.
  EXPECT_EQ(themeEvents, std::vector<std::string>{"unchanged "});
}

}  // namespace
}  // namespace game
