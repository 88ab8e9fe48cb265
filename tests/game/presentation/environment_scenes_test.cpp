// The shipped arenas: every theme names a scene that loads, whose templates
// exist, and whose spectators stand clear of the table and the lane's middle.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/scenes/scene_format.h"
#include "game/presentation/crowd_member.h"
#include "game/presentation/theme.h"
#include "platform/storage.h"

namespace game {
namespace {

TEST(EnvironmentScenes, EveryArenaLoads) {
  const pc::SceneData data = pc::SceneData::Load(PALMCLASH_ASSETS_DIR "/scene");
  const auto themes = Theme::LoadTable(data.File("themes"));
  ASSERT_GE(themes.size(), 4u) << "at least four arenas";
  std::set<std::string> templates;
  for (int i = 0; i < kCrowdLooks; ++i) templates.insert(CrowdTemplatePath(i));
  std::set<std::string> seen;
  for (const auto& theme : themes) {
    ASSERT_TRUE(theme);
    SCOPED_TRACE(theme->environment);
    EXPECT_TRUE(seen.insert(theme->environment).second) << "each arena its own scene";
    const std::string path = std::string(PALMCLASH_ASSETS_DIR) + "/environments/" + theme->environment + ".json";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    pc::scenes::SceneParser parser = pc::scenes::ParseWhole(text.str(), path);
    ASSERT_FALSE(parser.Failed()) << parser.Error();
    const pc::scenes::SceneDesc desc = parser.TakeResult();
    int lights = 0, spectators = 0;
    for (const auto& o : desc.objects) {
      lights += o.light ? 1 : 0;
      if (o.templatePath.empty()) continue;
      EXPECT_TRUE(templates.count(o.templatePath)) << o.name << ": " << o.templatePath;
      ++spectators;
      // Far enough from the table not to be knocked over by the duel itself.
      EXPECT_GT(std::hypot(o.position.x - 0.3f, o.position.z), 5.0f) << o.name;
      EXPECT_GT(std::fabs(o.position.x - 0.3f), 4.2f) << o.name << " stands in the lane";
    }
    EXPECT_EQ(lights, 1) << "one sun";
    EXPECT_GE(spectators, 40) << "a crowd";
  }
}

}  // namespace
}  // namespace game
