// Scene files: what they read into (however the text is sliced), what a bad
// one says, and the loader's frames from file to live objects and back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/render/null_renderer.h"
#include "engine/scenes/scene_format.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/resources.h"
#include "platform/scene_loading.h"
#include "platform/services.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

// A little of everything: a repeated object with a cycled template, a parent,
// a merged mesh with a light, a trigger and the render block.
constexpr const char* kArena = R"({
  "render": {"fogColor": "#102030", "shadowStrength": 0.3},
  "objects": [
    {"name": "Sun", "rotation": [50, 30, 0], "light": {"color": "#ffeedd", "intensity": 1.2}},
    {"name": "Stand", "position": [0, 0, 10]},
    {"name": "Seat", "parent": "Stand", "mesh": [{"shape": "box", "size": [1, 0.5, 1], "color": "#ff0000"},
                                                  {"shape": "cone", "radius": 0.5, "height": 1, "at": [0, 1, 0]}],
     "shadow": true, "repeat": [{"count": 3, "step": [2, 0, 0]}, {"count": 2, "step": [0, 1, 1]}]},
    {"name": "Fan", "template": ["Fans/A", "Fans/B"], "repeat": [{"count": 3, "step": [0, 0, 1.5], "turn": [0, 30, 0]}]},
    {"name": "Gate", "tag": "Crowd", "collider": {"shape": "box", "size": [2, 2, 0.5], "trigger": true}}
  ]
})";

// Parses the arena once in one go and again in slices of several sizes, then compares the results.
// The parser has to keep its state between steps, as a slice may end in the middle of a name, a
// number or an escape. The indices below follow the order in the file after repeats are spread
// out: 0 Sun, 1 Stand, 2 to 7 the seats, 8 to 10 the fans, 11 the gate.
TEST(SceneFormat, ReadsTheSameHoweverTheTextIsSliced) {
  scenes::SceneParser whole = scenes::ParseWhole(kArena, "arena.json");
  ASSERT_FALSE(whole.Failed()) << whole.Error();
  const scenes::SceneDesc desc = whole.TakeResult();
  ASSERT_EQ(desc.objects.size(), 2u + 6u + 3u + 1u);
  EXPECT_EQ(desc.fogColor, Color::Hex(0x102030));
  EXPECT_EQ(desc.shadowStrength, 0.3f);

  // The six seats: first axis fastest, every copy under the stand, one shared mesh.
  const auto& seat0 = desc.objects[2];
  // Copy 5 of a 3 by 2 repeat is step 2 on the first axis and step 1 on the second: (2 * 2, 0, 0)
  // + (0, 1, 1) = (4, 1, 1).
  const auto& seat5 = desc.objects[7];
  EXPECT_EQ(seat0.name, "Seat");
  // The first copy keeps the plain name and later ones get their number added, so other code can
  // find a certain copy by name.
  EXPECT_EQ(seat5.name, "Seat (5)");
  // A parent is stored as an index into the object list, here 1 for Stand.
  EXPECT_EQ(seat0.parent, 1);
  EXPECT_EQ(seat5.parent, 1);
  EXPECT_EQ(seat5.position, (Vec3{4, 1, 1}));
  // The copies point to the same mesh, so a repeat costs one mesh however many objects it makes.
  EXPECT_EQ(seat0.mesh, seat5.mesh);
  EXPECT_TRUE(seat0.castShadows);
  EXPECT_EQ(seat0.mesh->vertices[0].color, Color::Hex(0xff0000)) << "the part's colour is baked in";
  // The fans take the templates in turn and turn further each step.
  EXPECT_EQ(desc.objects[8].templatePath, "Fans/A");
  EXPECT_EQ(desc.objects[9].templatePath, "Fans/B");
  // The copy number is taken modulo the number of templates, so copy 2 of two templates is back at
  // the first.
  EXPECT_EQ(desc.objects[10].templatePath, "Fans/A");
  // The turn adds up like the step does: copy 2 gets 2 * 30 degrees.
  EXPECT_NEAR(desc.objects[10].rotation.EulerAngles().y, 60, 1e-3f);
  ASSERT_TRUE(desc.objects[11].collider);
  EXPECT_TRUE(desc.objects[11].collider->trigger);

  // A slice of 1 puts a break after each character, and 7 cuts through most words at changing
  // places.
  for (size_t slice : {size_t{1}, size_t{7}, size_t{100}, size_t{1000}}) {
    SCOPED_TRACE(slice);
    scenes::SceneParser sliced(kArena, "arena.json");
    int steps = 0;
    while (!sliced.Step(slice)) ++steps;
    ASSERT_FALSE(sliced.Failed()) << sliced.Error();
    // The step that finishes returns true and is not counted by the loop, hence the 1. The
    // loader's schedule test relies on this formula for its parse frames.
    EXPECT_EQ(steps + 1, scenes::ParseFrames(std::string(kArena).size(), slice));
    const scenes::SceneDesc again = sliced.TakeResult();
    ASSERT_EQ(again.objects.size(), desc.objects.size());
    for (size_t i = 0; i < desc.objects.size(); ++i) {
      EXPECT_EQ(again.objects[i].name, desc.objects[i].name);
      EXPECT_EQ(again.objects[i].position, desc.objects[i].position);
    }
  }
}

TEST(SceneFormat, ABadFileSaysWhereAndWhat) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Each text has one mistake. The expected words are just a part of the message, and where they
  // hold a path such as objects[0].mesh[0].shape, it leads to the value at fault. The repeat case
  // multiplies its counts, 1000 * 1000, which is far above 4096 although neither count is. The
  // value 1e30 is a proper number and still refused, as positions have a range.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "colour": "#fff"}]})", "objects[0]: unknown key \"colour\""},
      {R"({"objects": [{"name": "A", "color": "red"}]})", "objects[0].color: expected a colour"},
      {R"({"objects": [{"position": [0, 0, 0]}]})", "objects[0].name: missing"},
      {R"({"objects": [{"name": "A", "parent": "B"}]})", "no earlier object is named \"B\""},
      {R"({"objects": [{"name": "A", "repeat": [{"count": 2}]}, {"name": "B", "parent": "A"}]})", "\"A\" is repeated"},
      {R"({"objects": [{"name": "A", "repeat": [{"count": 1000}, {"count": 1000}]}]})", "more than 4096 copies"},
      {R"({"objects": [{"name": "A", "mesh": [{"shape": "torus"}]}]})", "objects[0].mesh[0].shape: unknown shape"},
      {R"({"objects": [{"name": "A", "mesh": [{"shape": "box", "size": [1, 0, 1]}]}]})", "every side must be above 0"},
      {R"({"objects": [{"name": "A", "position": [0, 1e30, 0]}]})", "objects[0].position[1]: out of range"},
      {R"({"objects": [{"name": "A", "template": "T", "mesh": [{"shape": "sphere", "radius": 1}]}]})",
       "a template brings its own mesh"},
      {R"({"objects": [{"name": "A"},]})", "expected an object after ','"},
      {R"({"objects": [{"name": "A"}]} x)", "text after the scene"},
      {R"({"objects": [{"name": "A"})", "never ends"},
      {R"({"render": {}})", "objects: missing"},
      {R"({"objects": [], "lights": []})", "lights: unknown key"},
      {R"({"objects": [], "objects": []})", "objects: appears twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    scenes::SceneParser p = scenes::ParseWhole(c.text, "bad.json");
    ASSERT_TRUE(p.Failed());
    EXPECT_NE(p.Error().find(c.says), std::string::npos) << p.Error();
    // rfind from position 0 can match at the start alone, so this is a starts-with check.
    EXPECT_EQ(p.Error().rfind("bad.json", 0), 0u) << "names the file first: " << p.Error();
  }
}

// A loader with its own scene folder, a headless renderer, physics and two small templates. A test
// writes a scene file, asks for a load and calls Frame until the loader has done its share of work
// often enough.
class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X characters in place, so this must be a writable array and not a
    // pointer to a literal. Each test gets a folder of its own.
    char tmpl[] = "/tmp/palmclash_scenes_XXXXXX";
    dir = mkdtemp(tmpl);
    services.resources = &resources;
    services.renderer = renderer.get();
    physics.Install(world);
    loader.SetFolder(dir.string());
    world.AddSystem(&loader);
    for (const char* path : {"Fans/A", "Fans/B"})
      resources.RegisterTemplate(path, [path](World& w, Transform* parent) -> SceneObject& {
        SceneObject& fan = w.CreateObject(path, parent);
        // The scene file never mentions Arm, so finding it shows that the template really ran.
        w.CreateObject("Arm", &fan.transform());
        return fan;
      });
  }
  void TearDown() override { fs::remove_all(dir); }

  // The stream is a temporary, closed at the end of the statement, so the whole text is on disk
  // before a load can read it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / (name + ".json")) << text; }
  void Frame() { world.Step(1.0f / 60); }

  fs::path dir;
  Services services;
  Resources resources;
  std::unique_ptr<Renderer> renderer = CreateHeadlessRenderer();
  Physics physics;
  // The budgets are small so that even this little scene takes several frames to parse, build and
  // destroy, and the states in between can be seen.
  SceneLoader loader{SceneLoader::Settings{.parseBytesPerFrame = 256, .buildUnitsPerFrame = 4, .destroyPerFrame = 5}};
  // Members are destroyed in reverse order. The world was given pointers to the loader and
  // physics, so those have to outlive it.
  World world{services};  // last: it goes first
};

TEST_F(SceneLoaderTest, ParsesBuildsHoldsThenActivatesOnItsOwnFrames) {
  Write("Arena", kArena);
  AsyncOperation op = loader.LoadSceneAsync("Arena", /*allowSceneActivation=*/false);
  // The schedule follows from the file: parse slices, a frame for the result,
  // then the objects four units a frame (a template counts four).
  const int64_t parseFrames = scenes::ParseFrames(std::string(kArena).size(), 256);
  // This counts objects, 12 in all. The loop turns it into (12 + 3) / 4 = 3 frames and adds 3
  // more, which makes six. That fits the work: with a fan at four units and the others at one, 2 +
  // 6 + 12 + 1 = 21 units take six frames at four a frame.
  const int buildFrames = 2 /*sun, stand*/ + 6 /*seats*/ + 3 /*fans, 4 units each*/ + 1 /*gate*/;
  std::vector<float> progress;
  for (int64_t f = 0; f < parseFrames + 1 + (buildFrames + 3) / 4 + 3; ++f) {
    Frame();
    progress.push_back(op.Progress());
  }
  // Progress may stand still but must not go back, as a loading bar shows it directly.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 0.9f) << "held at 0.9 while activation waits";
  EXPECT_FALSE(op.IsDone());
  EXPECT_FALSE(loader.IsSceneLoaded("Arena"));

  // The root carries the scene's name. Lookup by name also reaches hidden objects, unlike the
  // lookup by tag further down.
  SceneObject* root = world.FindObject("Arena");
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(root->ActiveInHierarchy()) << "built hidden";
  SceneObject* seat = world.FindObject("Seat (5)");
  ASSERT_NE(seat, nullptr);
  EXPECT_EQ(seat->transform().Parent()->object().Name(), "Stand");
  EXPECT_NE(seat->GetComponent<MeshRenderer>(), nullptr);
  // The template names its object after its path, so finding it as Fan (1) shows that the loader
  // renames what a template returns.
  ASSERT_NE(world.FindObject("Fan (1)"), nullptr);
  EXPECT_EQ(world.FindObject("Fan (1)")->transform().Find("Arm") != nullptr, true) << "the template built it";
  EXPECT_TRUE(world.FindObjectsWithTag("Crowd").empty()) << "nothing below an inactive root is found";

  op.SetAllowSceneActivation(true);
  // Everything is built already, so a single frame after the permission completes the load.
  Frame();
  EXPECT_TRUE(op.IsDone());
  EXPECT_FLOAT_EQ(op.Progress(), 1.0f);
  EXPECT_TRUE(op.Error().empty()) << op.Error();
  EXPECT_TRUE(loader.IsSceneLoaded("Arena"));
  EXPECT_EQ(loader.LoadedScenes(), std::vector<std::string>{"Arena"});
  EXPECT_EQ(world.FindObjectsWithTag("Crowd").size(), 1u);
  EXPECT_TRUE(world.FindObject("Gate")->GetComponent<BoxCollider>()->IsTrigger());
  EXPECT_NEAR(world.FindObject("Sun")->GetComponent<Light>()->Intensity(), 1.2f, 1e-6f);
  EXPECT_EQ(renderer->Settings().fogColor, Color::Hex(0x102030));
  EXPECT_FLOAT_EQ(renderer->Settings().shadowStrength, 0.3f);
}

TEST_F(SceneLoaderTest, UnloadHidesAtOnceAndDestroysOverFrames) {
  Write("Arena", kArena);
  AsyncOperation op = loader.LoadSceneAsync("Arena");
  // The limit of 40 frames keeps a stuck load from hanging the test; the assertion after it then
  // reports the failure.
  for (int i = 0; i < 40 && !op.IsDone(); ++i) Frame();
  ASSERT_TRUE(loader.IsSceneLoaded("Arena"));
  // A second load of a loaded name still returns an operation, with its error set straight away.
  EXPECT_FALSE(loader.LoadSceneAsync("Arena").Error().empty()) << "a name loads once";

  ASSERT_TRUE(loader.UnloadSceneAsync("Arena"));
  EXPECT_FALSE(loader.IsSceneLoaded("Arena"));
  EXPECT_TRUE(world.FindObjectsWithTag("Crowd").empty()) << "gone from view at once";
  // Sun, Stand, the three fans and Gate already make six objects, so a budget of five cannot clear
  // the scene in one frame.
  Frame();
  EXPECT_NE(world.FindObject("Arena"), nullptr) << "five children a frame: not all gone yet";
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(world.FindObject("Arena"), nullptr);
  EXPECT_EQ(world.FindObject("Seat"), nullptr);
  EXPECT_FALSE(loader.UnloadSceneAsync("Arena")) << "nothing left to unload";

  // The same scene comes back, and a load can be called off half-way.
  AsyncOperation again = loader.LoadSceneAsync("Arena");
  for (int i = 0; i < 3; ++i) Frame();
  // Unloading a scene that is still loading cancels it. The waiting operation then counts as done
  // and carries an error, so a caller polling IsDone does not wait forever.
  ASSERT_TRUE(loader.UnloadSceneAsync("Arena"));
  EXPECT_TRUE(again.IsDone());
  EXPECT_EQ(again.Error(), "cancelled");
  // Gives the cleanup time to run and would also show a cancelled load that carried on and built
  // its root after all.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(world.FindObject("Arena"), nullptr);
}

TEST_F(SceneLoaderTest, AMissingOrBadFileFailsTheLoadAndTheWorldGoesOn) {
  std::vector<std::string> lines;
  int sink = AddLogSink([&](std::string_view l) { lines.emplace_back(l); });
  // The text is valid JSON, but the box has no size, so the failure comes from the scene rules and
  // not from reading the file.
  Write("Broken", R"({"objects": [{"name": "A", "mesh": [{"shape": "box"}]}]})");
  AsyncOperation missing = loader.LoadSceneAsync("Nowhere");
  AsyncOperation broken = loader.LoadSceneAsync("Broken");
  // This would lead to a file outside the scene folder. It is turned down as a name, with a
  // different error from that of a file that does not exist.
  AsyncOperation sneaky = loader.LoadSceneAsync("../Broken");
  for (int i = 0; i < 5; ++i) Frame();
  RemoveLogSink(sink);
  EXPECT_TRUE(missing.IsDone());
  EXPECT_NE(missing.Error().find("Nowhere.json: no such scene file"), std::string::npos) << missing.Error();
  EXPECT_TRUE(broken.IsDone());
  EXPECT_NE(broken.Error().find("Broken.json: objects[0].mesh[0].size: missing"), std::string::npos) << broken.Error();
  EXPECT_NE(sneaky.Error().find("not a scene name"), std::string::npos);
  EXPECT_EQ(world.FindObject("Broken"), nullptr);
  EXPECT_FALSE(loader.IsSceneLoaded("Broken"));
  EXPECT_EQ(lines.size(), 3u) << "each failure logged once";
}

TEST_F(SceneLoaderTest, ReleasingAssetsRunsAtTheNextUpdate) {
  resources.RegisterTexture("Pic", [] { return std::make_shared<Texture>(2, 2); });
  // The returned pointer is dropped at once, which leaves the cache as the one holder and the
  // picture free to be released.
  resources.Load<Texture>("Pic");
  AsyncOperation release = loader.UnloadUnusedAssets();
  EXPECT_FALSE(release.IsDone());
  // The request alone frees nothing. The picture is still loaded until the loader's next update.
  EXPECT_EQ(resources.LoadedCount(), 1);
  Frame();
  EXPECT_TRUE(release.IsDone());
  EXPECT_EQ(resources.LoadedCount(), 0);
}

}  // namespace
}  // namespace pc
