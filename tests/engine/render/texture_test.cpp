// Pictures in memory, render textures as objects, and the null renderer that
// headless runs draw with.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/null_renderer.h"
#include "platform/services.h"

namespace pc {
namespace {

// Checks the byte layout of pictures, the version numbers that tell a copy what has changed, the
// lists of released ids, and a renderer that answers queries without drawing. Versions work by
// comparison: a reader remembers the number it last saw and asks which rows changed since. The id
// lists are shared by the whole process, so that test drains them first and switches the watching
// off again.
TEST(Texture, PixelsAreTopRowFirstAndBoundsChecked) {
  Texture t(3, 2, Color::Black());
  t.SetPixel(2, 0, Color{1, 0.5f, 0, 1});
  // With four bytes a pixel and three pixels a row, pixel (2, 0) starts at byte 8.
  EXPECT_EQ(t.Pixels()[8], 255);
  // 0.5 * 255 is 127.5, which is rounded up and not cut off.
  EXPECT_EQ(t.Pixels()[9], 128);
  EXPECT_EQ(t.GetPixel(-1, 0), Color::Clear());
  EXPECT_EQ(t.GetPixel(3, 0), Color::Clear());
  uint64_t v = t.Version();
  t.SetPixel(7, 7, Color::White());  // ignored
  t.Fill(Color::White());
  EXPECT_GT(t.Version(), v);
  EXPECT_EQ(t.GetPixel(1, 1), Color::White());
  // Two by two pixels need 16 bytes, so a buffer of 15 is refused.
  EXPECT_THROW(Texture(2, 2, std::vector<uint8_t>(15)), std::invalid_argument);
  // Sizes below 1 are raised to 1 and do not throw.
  EXPECT_EQ(Texture(0, -4).Width(), 1);
}

TEST(Texture, AGreyPictureKeepsTwoBytesAPixelAndReadsAsGreyWithAlpha) {
  Texture t(3, 2, Color::Clear(), Texture::Format::GreyAlpha);
  EXPECT_EQ(t.Pixels().size(), 12u);
  t.SetPixel(2, 1, Color{1, 0.2f, 0.7f, 0.5f});
  // Pixel (2, 1) starts at byte (1 * 3 + 2) * 2 = 10. The grey stored is 255, so it is no average
  // of the channels, which would be about 0.63 of that.
  EXPECT_EQ(t.Pixels()[10], 255);
  EXPECT_EQ(t.Pixels()[11], 128);
  // Alpha comes back as 128/255 and not 0.5, because the value went through a byte.
  EXPECT_EQ(t.GetPixel(2, 1), (Color{1, 1, 1, 128 / 255.0f}));
  EXPECT_EQ(t.GetPixel(0, 0), (Color{0, 0, 0, 0}));
  t.Resize(4, 4);
  EXPECT_EQ(t.Pixels().size(), 32u) << "a resize keeps the format";
  t.Fill(Color::White());
  EXPECT_TRUE(std::all_of(t.Pixels().begin(), t.Pixels().end(), [](uint8_t b) { return b == 255; }));
}

TEST(Texture, ChangesToSomeRowsAreToldApartFromChangesToTheWhole) {
  Texture t(3, 8);
  const uint64_t made = t.Version();
  EXPECT_EQ(t.RowsChangedSince(0).last, 8) << "a copy made before the picture has all of it to take";
  // Ranges are half open, first included and last not, so a last of 0 means no rows.
  EXPECT_EQ(t.RowsChangedSince(made).last, 0) << "nothing changed since";

  // Asking for the rows already marks them as changed, before anything is written through the
  // pointer.
  uint8_t* rows = t.MutableRows(2, 2);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows, &t.Pixels()[2 * 3 * 4]);
  const uint64_t afterRows = t.Version();
  t.SetPixel(0, 6, Color::White());
  struct Case {
    uint64_t since;
    int first, last;
  };
  // One range has to cover all changes: rows 2, 3 and 6 give 2 to 7, taking in the untouched rows
  // 4 and 5. A reader that already has the first change is told 6 to 7.
  for (const Case& c : {Case{made, 2, 7}, Case{afterRows, 6, 7}, Case{t.Version(), 0, 0}}) {
    const Texture::RowRange r = t.RowsChangedSince(c.since);
    EXPECT_EQ(r.first, c.first) << "since " << c.since;
    EXPECT_EQ(r.last, c.last) << "since " << c.since;
  }

  EXPECT_EQ(t.MutableRows(8, 1), nullptr);
  EXPECT_EQ(t.MutableRows(3, 0), nullptr);
  EXPECT_NE(t.MutableRows(-2, 100), nullptr) << "clamped to the picture";
  EXPECT_EQ(t.RowsChangedSince(afterRows).last, 8);
  const uint64_t beforeFill = t.Version();
  t.Fill(Color::Black());
  EXPECT_EQ(t.RowsChangedSince(beforeFill).first, 0);
  EXPECT_EQ(t.RowsChangedSince(beforeFill).last, 8) << "a fill changes the whole";
}

TEST(Texture, DestroyedTexturesAndMeshesAreReportedWhileAGpuBackendWatches) {
  // Empties whatever earlier tests in the same process left behind, so the exact checks below see
  // just this test's ids.
  TakeReleasedTextureIds();
  TakeReleasedMeshIds();
  uint64_t a, b, m;
  WatchReleasedIds(true);
  {
    Texture t(1, 1);
    RenderTexture rt(4, 4);
    auto mesh = Mesh::Box();
    a = t.Id();
    b = rt.Id();
    m = mesh->Id();
    EXPECT_NE(a, b);
  }
  // Switching the watch off keeps the ids gathered so far; they are taken on the next line.
  WatchReleasedIds(false);
  auto ids = TakeReleasedTextureIds();
  EXPECT_NE(std::find(ids.begin(), ids.end(), a), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), b), ids.end());
  EXPECT_EQ(TakeReleasedMeshIds(), std::vector<uint64_t>{m});
  EXPECT_TRUE(TakeReleasedTextureIds().empty());

  // With nothing on a GPU to free, nothing piles up: a headless game builds
  // and drops dozens of meshes at every slap.
  for (int i = 0; i < 100; ++i) {
    Texture t(1, 1);
    Mesh::Sphere();
  }
  EXPECT_TRUE(TakeReleasedTextureIds().empty());
  EXPECT_TRUE(TakeReleasedMeshIds().empty());
}

TEST(NullRenderer, KeepsQueriesWorkingAndDrawsNothing) {
  NullRenderer renderer(720, 1280);
  Services services;
  services.renderer = &renderer;
  World world(services);
  world.AddSystem(&renderer);
  auto& cam = world.CreateObject("Cam").AddComponent<Camera>();
  auto& fx = world.CreateObject("Fx").AddComponent<ParticleSystem>(
      ParticleSystemDef{.emissionRate = 0, .bursts = {{0, 12}}, .startLifetime = {5, 5}});
  world.Step(1.0f / 60);
  EXPECT_EQ(world.screen().width, 720);
  EXPECT_EQ(cam.PixelHeight(), 1280);
  // A point straight ahead of the camera lands in the middle of the width, 720 / 2.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 3}).x, 360, 1e-3f);
  EXPECT_EQ(renderer.LastFrameStats().cameras, 1);
  EXPECT_EQ(renderer.LastFrameStats().particles, fx.ParticleCount());

  // The camera's aspect is checked after a step, when it must be 100 / 50.
  renderer.SetViewportSize(100, 50);
  world.Step(1.0f / 60);
  EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);

  std::vector<uint8_t> px;
  int w = 0, h = 0;
  EXPECT_FALSE(renderer.ReadFrame(px, w, h));
  std::string error;
  EXPECT_FALSE(renderer.Screenshot("/tmp/x.png", &error));
  EXPECT_NE(error.find("headless"), std::string::npos);
  RenderTexture rt(8, 8);
  Texture out(1, 1);
  EXPECT_FALSE(renderer.ReadRenderTexture(rt, out));
  EXPECT_EQ(out.Width(), 1) << "left untouched";

  auto& head = world.CreateObject("Head");
  // The portrait still has the requested size although nothing is rendered, so callers need no
  // separate path for headless runs.
  auto portrait = RenderPortrait(world, renderer, head, {.width = 32, .height = 16, .background = Color::Red()});
  EXPECT_EQ(portrait->Width(), 32);
  EXPECT_EQ(portrait->GetPixel(5, 5), Color::Red()) << "headless portraits are the background";
}

}  // namespace
}  // namespace pc
