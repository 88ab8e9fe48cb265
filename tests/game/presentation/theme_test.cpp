// Themes: which one a stage gets, what a bad table says, and what a theme
// paints (sky, table, floor, lane, ambient light, fog).
#include <gtest/gtest.h>

#include "engine/render/null_renderer.h"
#include "game/presentation/table.h"
#include "game/presentation/theme.h"
#include "platform/services.h"

namespace game {
namespace {

// Builds a theme table from names alone. A null name becomes an empty optional that still takes up
// a slot, so the positions of later entries, and with them the stage numbers, don't shift.
std::vector<std::optional<Theme>> ThemesOf(std::initializer_list<const char*> environments) {
  std::vector<std::optional<Theme>> themes;
  for (const char* e : environments) {
    if (!e) {
      themes.emplace_back();
      continue;
    }
    Theme t;
    t.environment = e;
    themes.push_back(t);
  }
  return themes;
}

TEST(Themes, AStagePicksItsEntryByModuloAndAnEmptyEntryPicksNothing) {
  const auto three = ThemesOf({"Beach", "Gym", "Snow"});
  struct Case {
    int32_t stage;
    const char* environment;  // null: no theme
  };
  // With three entries, 7 leaves 1 and gives Gym. Negative stages wrap upwards instead of keeping
  // the sign of C++'s remainder: -1 becomes 2, Snow, and INT32_MIN leaves -2, which becomes 1,
  // Gym.
  const Case cases[] = {{0, "Beach"}, {2, "Snow"}, {3, "Beach"}, {7, "Gym"}, {-1, "Snow"}, {INT32_MIN, "Gym"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    const Theme* t = ThemeForStage(three, c.stage);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->environment, c.environment);
  }
  const auto holey = ThemesOf({"Beach", nullptr});
  // Stages 1 and 5 both land on slot 1 of 2, the empty one. The lookup answers null and doesn't
  // move on to a neighbour; an empty table does the same, with no division by its size.
  EXPECT_EQ(ThemeForStage(holey, 1), nullptr);
  EXPECT_EQ(ThemeForStage(holey, 5), nullptr);
  EXPECT_EQ(ThemeForStage({}, 0), nullptr);
}

TEST(Themes, TheFirstLoadedEnvironmentInTableOrder) {
  const auto themes = ThemesOf({"Beach", nullptr, "Gym", "Snow"});
  // Makes a predicate that accepts the given names. It captures just a view of the list, whose
  // array lasts until the end of the full expression, so build it inside the call that uses it.
  auto loaded = [](std::initializer_list<const char*> names) {
    return [names](const std::string& n) {
      for (const char* x : names)
        if (n == x) return true;
      return false;
    };
  };
  // Snow is named first to the predicate, yet Gym wins because it comes earlier in the table. The
  // empty slot before it is skipped.
  EXPECT_EQ(FirstLoadedEnvironment(themes, loaded({"Snow", "Gym"})), "Gym");
  EXPECT_EQ(FirstLoadedEnvironment(themes, loaded({})), "");
}

TEST(Themes, TheTableKeepsConstructionValuesForMissingKeysAndNamesBadOnes) {
  const pc::Json good = pc::Json::parse(R"({"themes": [
      {"environment": "Beach", "skyColor": "#4fb3ff", "fogMode": "Linear", "fogEnd": 90}, null]})");
  // The JSON null keeps its place as an empty entry, so the table still has two.
  const auto themes = Theme::LoadTable(pc::DataNode(&good, "themes.json", ""));
  ASSERT_EQ(themes.size(), 2u);
  ASSERT_TRUE(themes[0]);
  EXPECT_FALSE(themes[1]);
  const Theme& t = *themes[0];
  EXPECT_EQ(t.SkyColor(), pc::Color::Hex(0x4fb3ff));
  EXPECT_EQ(t.FogMode(), pc::FogMode::Linear);
  EXPECT_FLOAT_EQ(t.FogEnd(), 90);
  EXPECT_FLOAT_EQ(t.FogDensity(), 0.007f) << "construction value";
  EXPECT_TRUE(t.DistanceFlog());
  EXPECT_EQ(t.TableColor(), (pc::Color{0, 0, 0, 0}));

  // Each text breaks one rule and is paired with a part of the message it must raise. The misspelt
  // key is deliberate: an unknown key is an error, not something to ignore, or a typing slip would
  // quietly leave a default in place.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"themes": [{"enviroment": "Beach"}]})", "unknown key \"enviroment\""},
      {R"({"themes": [{"fogMode": "Thick"}]})", "fogMode: expected Linear, Exponential or ExponentialSquared"},
      {R"({"themes": [{"fogDensity": 3}]})", "fogDensity: must be between"},
      {R"({"themes": [{"tableColor": "teal"}]})", "tableColor: expected a colour"},
  };
  for (const auto& [text, says] : bad) {
    SCOPED_TRACE(text);
    const pc::Json j = pc::Json::parse(text);
    try {
      Theme::LoadTable(pc::DataNode(&j, "themes.json", ""));
      // Reached only when the loader returns without throwing. An exception of another type isn't
      // caught here and fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const pc::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  }
}

TEST(Themes, AThemePaintsTheSkyTheTableTheFloorTheLaneTheLightAndTheFog) {
  pc::Services services;
  auto renderer = pc::CreateHeadlessRenderer();
  services.renderer = renderer.get();
  // Declared after the services and the renderer it uses, because locals are destroyed in reverse
  // order and the world must go first.
  pc::World world(services);
  auto& cam = world.CreateObject("Camera").AddComponent<pc::Camera>();
  Table& table = Table::Build(world, {});
  auto& floor = world.CreateObject("Floor").AddComponent<pc::MeshRenderer>();
  auto& lane = world.CreateObject("Lane").AddComponent<pc::MeshRenderer>();

  // Every colour is different, so a value painted onto the wrong target fails its check.
  Theme t;
  t.skyColor = pc::Color::Hex(0x102030);
  t.groundColor = pc::Color::Hex(0x405060);
  t.tableColor = pc::Color::Hex(0xaa0000);
  t.floorColor = pc::Color::Hex(0x00aa00);
  t.stageColor = pc::Color::Hex(0x0000aa);
  t.equatorColor = pc::Color::Hex(0x777777);
  t.distanceFog = true;
  t.fogMode = pc::FogMode::ExponentialSquared;
  t.fogDensity = 0.02f;
  t.startDistance = 12;
  t.useRadialDistance = false;
  ApplyTheme(t, {.camera = &cam, .table = &table, .renderer = renderer.get(), .floor = &floor, .lane = &lane});

  EXPECT_EQ(cam.SkyMaterial().GetColor("_SkyTint"), t.skyColor);
  EXPECT_EQ(cam.SkyMaterial().GetColor("_GroundColor"), t.groundColor);
  // The table's colour goes on the separate parts under the mesh's first child, so each part is
  // checked on its own.
  for (pc::Transform* part : table.tableMesh()->Child(0)->Children())
    EXPECT_EQ(part->object().GetComponent<pc::MeshRenderer>()->Color(), t.tableColor);
  EXPECT_EQ(floor.Color(), t.floorColor);
  EXPECT_EQ(lane.Color(), t.stageColor);
  const pc::RenderSettings& rs = renderer->Settings();
  EXPECT_EQ(rs.ambientLight, t.equatorColor);
  EXPECT_TRUE(rs.fog);
  EXPECT_EQ(rs.fogMode, pc::FogMode::ExponentialSquared);
  EXPECT_FLOAT_EQ(rs.fogDensity, 0.02f);
  EXPECT_FLOAT_EQ(rs.fogStartDistance, 12);
  EXPECT_FALSE(rs.fogRadial);
}

}  // namespace
}  // namespace game
