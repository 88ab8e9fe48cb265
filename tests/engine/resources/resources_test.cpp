// The resource registry: loading by path, templates, pictures from disk,
// and unloading what nothing holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/render/png_file.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace pc {
namespace {

// Registers factories and templates under paths, then loads, instantiates and unloads through the
// registry and checks who shares what. A loaded object stays cached until an unload finds that
// nobody outside holds it, while its registration stays and can make it again. Paths with no
// registration are looked up as picture files in the search directories. Failures come back as
// null with a log line.
class ResourcesTest : public ::testing::Test {
 protected:
  Services services;
  World world{services};
  Resources resources;
};

TEST_F(ResourcesTest, LoadSharesOneObjectUntilUnloaded) {
  int made = 0;
  resources.RegisterTexture("PhotoId/photo_3", [&] {
    // Counts the factory's runs: one for the first two loads, and a second after the unload.
    ++made;
    return std::make_shared<Texture>(4, 4, Color::Red());
  });
  auto a = resources.Load<Texture>("PhotoId/photo_3");
  auto b = resources.Load<Texture>("PhotoId/photo_3");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(made, 1);

  EXPECT_EQ(resources.UnloadUnused(), 0) << "still held";
  // A weak pointer does not count as a holder, so it can watch the picture go without keeping it
  // alive.
  std::weak_ptr<Texture> watch = a;
  a.reset();
  b.reset();
  // The result is the number of objects let go, here the one picture whose two holders were just
  // reset.
  EXPECT_EQ(resources.UnloadUnused(), 1);
  EXPECT_TRUE(watch.expired()) << "unloading frees the picture";
  EXPECT_EQ(resources.LoadedCount(), 0);
  EXPECT_TRUE(resources.Load<Texture>("PhotoId/photo_3"));
  EXPECT_EQ(made, 2) << "made again on the next load";
}

TEST_F(ResourcesTest, MissingOrMistypedPathsGiveNullAndALogLine) {
  std::vector<std::string> lines;
  int sink = AddLogSink([&](std::string_view l) { lines.emplace_back(l); });
  resources.RegisterTemplate("Characters/Bob", [](World& w, Transform* p) -> SceneObject& {
    return w.CreateObject("Bob", p);
  });
  // A null result from a factory is handled like a failed load.
  resources.RegisterTexture("PhotoId/photo_9", [] { return std::shared_ptr<Texture>(); });
  EXPECT_FALSE(resources.Load<Texture>("PhotoId/photo_404"));
  EXPECT_FALSE(resources.Load<Texture>("PhotoId/photo_404"));
  EXPECT_FALSE(resources.Load<Texture>("Characters/Bob")) << "a template is no texture";
  EXPECT_FALSE(resources.Load<Texture>("PhotoId/photo_9")) << "a factory may come up empty";
  EXPECT_EQ(resources.Instantiate("Characters/Nobody", world), nullptr);
  // The sink writes into a local vector by reference, so it has to be removed before that vector
  // goes out of scope.
  RemoveLogSink(sink);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("photo_404") != std::string::npos; }),
            1)
      << "each missing path is logged once";
  // Five failed requests give four lines: photo_404 once for its two loads, then Bob, photo_9 and
  // Nobody.
  EXPECT_EQ(lines.size(), 4u);
}

TEST_F(ResourcesTest, InstantiateBuildsTheTreeWherePlaced) {
  // A template gets the parent for its root, hangs its own children below that root and returns
  // the root, which Instantiate then places.
  resources.RegisterTemplate("Characters/Bob", [](World& w, Transform* parent) -> SceneObject& {
    auto& root = w.CreateObject("Bob", parent);
    w.CreateObject("Player", &root.transform()).transform().SetLocalPosition({0, 1, 0});
    return root;
  });
  auto& stand = world.CreateObject("Stand");
  stand.transform().SetPosition({10, 0, 0});
  // The position is in world space even with a parent. The stand is at x 10, yet the tree ends up
  // at x 3 and not 13.
  SceneObject* bob = resources.Instantiate("Characters/Bob", world, &stand.transform(), {3, 0, 4}, Quat::Euler(0, 90, 0));
  ASSERT_NE(bob, nullptr);
  EXPECT_EQ(bob->transform().Parent(), &stand.transform());
  // Player sits one unit up the root's y axis, so the quarter turn about y leaves it at x 3, y 1.
  Vec3 head = bob->transform().Find("Player")->Position();
  EXPECT_NEAR(head.x, 3, 1e-4f);
  EXPECT_NEAR(head.y, 1, 1e-4f);
  EXPECT_NEAR(bob->transform().EulerAngles().y, 90, 1e-2f);
  SceneObject* second = resources.Instantiate("Characters/Bob", world);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, bob) << "every instantiation is a new tree";
  EXPECT_EQ(resources.Paths("Characters/"), (std::vector<std::string>{"Characters/Bob"}));
}

TEST_F(ResourcesTest, ReRegisteringReplacesWhatWasCached) {
  resources.RegisterTexture("Ui/logo", [] { return std::make_shared<Texture>(1, 1, Color::Red()); });
  auto first = resources.Load<Texture>("Ui/logo");
  resources.RegisterTexture("Ui/logo", [] { return std::make_shared<Texture>(2, 2, Color::White()); });
  // Registering again drops the cached object, so this load runs the new factory. The first
  // picture lives on through its shared pointer.
  EXPECT_EQ(resources.Load<Texture>("Ui/logo")->Width(), 2);
  EXPECT_EQ(first->Width(), 1) << "holders keep the old one";
  resources.Unregister("Ui/logo");
  EXPECT_FALSE(resources.IsRegistered("Ui/logo"));
}

TEST_F(ResourcesTest, UnregisteredPicturesComeFromTheSearchDirectories) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("pc_res_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Ui");
  std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255};  // red, green
  ASSERT_TRUE(WritePng((dir / "Ui" / "pair.png").string(), px, 2, 1));
  {
    std::ofstream bad(dir / "Ui" / "broken.png");
    bad << "not a picture";
  }
  resources.AddSearchDirectory(dir.string());
  // The path has no extension; the lookup adds .png below the search directory.
  auto tex = resources.Load<Texture>("Ui/pair");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->Width(), 2);
  EXPECT_EQ(tex->GetPixel(1, 0), (Color{0, 1, 0, 1}));
  // A file that cannot be decoded gives null, just as an unknown path does.
  EXPECT_FALSE(resources.Load<Texture>("Ui/broken"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pc
