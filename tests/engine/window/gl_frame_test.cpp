// The real window and GL ES renderer under a private Xvfb: what reaches the
// frame, screenshots, and SDL events turned into input and lifecycle calls.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/render/png_file.h"
#include "engine/window/desktop_window.h"
#include "platform/services.h"
#include "xvfb_display.h"

namespace pc {
namespace {

using testing_support::LeakCheckPause;

struct Rgb {
  int r, g, b;
};

class GlFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& x = testing_support::XvfbDisplay::Get();
    if (!x.Available()) GTEST_SKIP() << x.Reason();
    std::string error;
    {
      // What SDL, D-Bus and the GL driver keep for the life of the process is
      // theirs, not a leak of ours.
      LeakCheckPause pause;
      platform_ = CreateDesktopPlatform({.width = 270, .height = 480, .vsync = false}, &error);
    }
    ASSERT_TRUE(platform_) << error;
    world_ = std::make_unique<World>(services_);
    platform_->Attach(*world_, services_);
  }
  void TearDown() override {
    world_.reset();
    platform_.reset();
  }

  Camera& AddCamera(Vec3 position, Vec3 lookAt) {
    auto& o = world_->CreateObject("Camera");
    o.transform().SetPosition(position);
    o.transform().LookAt(lookAt);
    return o.AddComponent<Camera>();
  }

  /// Renders one frame and reads it back.
  void Frame() {
    {
      // The driver builds its shader variants on the first draws; those stay too.
      std::optional<LeakCheckPause> pause;
      if (frames_++ < 2) pause.emplace();
      world_->Step(1.0f / 60);
    }
    ASSERT_TRUE(platform_->renderer->ReadFrame(pixels_, width_, height_));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the frame left a GL error behind";
  }
  /// Pixel at (x, y) counted from the bottom left, like the viewport.
  Rgb At(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
    return {p[0], p[1], p[2]};
  }
  Rgb AtWorld(const Camera& cam, Vec3 world) const {
    Vec3 s = cam.WorldToScreenPoint(world);
    return At(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  Services services_;
  std::unique_ptr<DesktopPlatform> platform_;
  std::unique_ptr<World> world_;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  int frames_ = 0;
};

TEST_F(GlFrameTest, SceneReachesTheFrame) {
  Camera& cam = AddCamera({0, 3, -6}, {0, 0.5f, 0});
  cam.SkyMaterial().SetColor("_SkyTint", Color{0.1f, 0.3f, 0.9f, 1});

  auto& floor = world_->CreateObject("Floor");
  floor.AddComponent<MeshRenderer>(Mesh::Plane(40, 40), Color{0.8f, 0.8f, 0.8f, 1});
  auto& box = world_->CreateObject("Box");
  box.transform().SetPosition({0, 0.5f, 0});
  auto& boxRenderer = box.AddComponent<MeshRenderer>(Mesh::Box(), Color::Red());
  boxRenderer.GetMaterial().SetShading(Material::Shading::Unlit);
  auto& ball = world_->CreateObject("Ball");
  ball.transform().SetPosition({-2, 1.5f, 0});
  ball.AddComponent<MeshRenderer>(Mesh::Sphere(0.5f), Color::White()).SetCastShadows(true);

  Frame();
  EXPECT_EQ(width_, platform_->window->DrawableWidth());
  EXPECT_EQ(world_->screen().width, width_);

  Rgb boxPx = AtWorld(cam, {0, 0.5f, -0.5f});
  EXPECT_GT(boxPx.r, 240);
  EXPECT_LT(boxPx.g, 15);
  EXPECT_LT(boxPx.b, 15);

  Rgb skyPx = At(width_ / 2, height_ - 3);
  EXPECT_GT(skyPx.b, skyPx.r + 60) << "sky at the top is blue";

  // Straight down the light is the default direction; find the blob under the
  // ball on the floor: darker than open floor well away from everything.
  const Vec3 light = Vec3{0.35f, -1.0f, 0.45f}.Normalized();
  Vec3 shadowAt = Vec3{-2, 1.5f, 0} + light * (1.5f / -light.y);
  Rgb shadowPx = AtWorld(cam, {shadowAt.x, 0, shadowAt.z});
  Rgb openPx = AtWorld(cam, {2.5f, 0, -2});
  EXPECT_LT(shadowPx.r + 25, openPx.r) << "blob shadow darkens the floor";
  EXPECT_GT(platform_->renderer->LastFrameStats().drawCalls, 3);
}

TEST_F(GlFrameTest, RenderTextureAndUiAreDrawnOverTheScene) {
  AddCamera({0, 0, -5}, {0, 0, 0}).SetClearFlags(Camera::ClearFlags::SolidColor);
  auto target = std::make_shared<RenderTexture>(64, 64);
  Camera& offscreen = AddCamera({0, 0, -5}, {0, 0, 0});
  offscreen.SetClearFlags(Camera::ClearFlags::SolidColor);
  offscreen.SetBackgroundColor(Color{1, 0, 1, 1});
  offscreen.SetTargetTexture(target);

  Texture picture(2, 2, Color{0, 1, 0, 1});
  picture.SetPixel(0, 0, Color{0, 0, 1, 1});  // top left blue: checks the row order
  UiDrawList list;
  auto quad = [&](float x, float y, float s, const Texture* tex, const RenderTexture* rt) {
    auto base = static_cast<uint32_t>(list.vertices.size());
    list.vertices.push_back({{x, y}, {0, 0}, Color::White()});
    list.vertices.push_back({{x + s, y}, {1, 0}, Color::White()});
    list.vertices.push_back({{x + s, y + s}, {1, 1}, Color::White()});
    list.vertices.push_back({{x, y + s}, {0, 1}, Color::White()});
    auto first = static_cast<uint32_t>(list.indices.size());
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    list.commands.push_back({tex, rt, first, 6, {}});
  };
  quad(10, 10, 60, nullptr, target.get());
  quad(100, 10, 60, &picture, nullptr);
  platform_->renderer->SubmitUi(list);
  Frame();

  Rgb rt = At(40, 40);
  EXPECT_GT(rt.r, 240);
  EXPECT_LT(rt.g, 15);
  EXPECT_GT(rt.b, 240);
  Rgb topLeft = At(110, 60), bottomRight = At(150, 20);
  EXPECT_GT(topLeft.b, 200) << "row 0 of a texture is its top";
  EXPECT_GT(bottomRight.g, 200);

  Texture copy(1, 1);
  ASSERT_TRUE(platform_->renderer->ReadRenderTexture(*target, copy));
  EXPECT_EQ(copy.Width(), 64);
  EXPECT_EQ(copy.GetPixel(5, 5), (Color{1, 0, 1, 1}));

  // The list is used once: a frame without a new submission has no UI.
  Frame();
  Rgb after = At(40, 40);
  EXPECT_LT(after.r, 200);
}

TEST_F(GlFrameTest, APictureChangedInSomeRowsShowsThoseRowsNewAndTheRestAsBefore) {
  AddCamera({0, 0, -5}, {0, 0, 0}).SetClearFlags(Camera::ClearFlags::SolidColor);
  // Four rows, one texel each, 20 pixels tall on the screen: row 0 (the top) at y 70..90.
  Texture picture(1, 4, Color{0, 1, 0, 1});
  picture.SetFilterMode(Texture::Filter::Nearest);
  auto show = [&] {
    UiDrawList list;
    list.vertices = {{{100, 10}, {0, 0}, Color::White()}, {{180, 10}, {1, 0}, Color::White()},
                     {{180, 90}, {1, 1}, Color::White()}, {{100, 90}, {0, 1}, Color::White()}};
    list.indices = {0, 1, 2, 0, 2, 3};
    list.commands.push_back({&picture, nullptr, 0, 6, {}});
    platform_->renderer->SubmitUi(list);
    Frame();
  };
  show();
  uint8_t* row1 = picture.MutableRows(1, 1);
  row1[0] = 0, row1[1] = 0, row1[2] = 255, row1[3] = 255;
  picture.SetPixel(0, 3, Color::Red());
  show();
  const Rgb rows[4] = {At(140, 80), At(140, 60), At(140, 40), At(140, 20)};
  EXPECT_GT(rows[0].g, 240) << "row 0 is as it was";
  EXPECT_GT(rows[1].b, 240) << "row 1 was written";
  EXPECT_LT(rows[1].g, 15);
  EXPECT_GT(rows[2].g, 240) << "row 2 is as it was";
  EXPECT_GT(rows[3].r, 240) << "row 3 was written";
  EXPECT_LT(rows[3].g, 15);
}

TEST_F(GlFrameTest, GlowParticlesLightUpTheirSpot) {
  Camera& cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam.SetClearFlags(Camera::ClearFlags::SolidColor);
  cam.SetBackgroundColor(Color::Black());
  auto& fx = world_->CreateObject("Sparks");
  auto& ps = fx.AddComponent<ParticleSystem>(ParticleSystemDef{
      .emissionRate = 0, .bursts = {{0, 40}}, .startSpeed = {0, 0}, .startSize = {1, 1},
      .startColors = {Color{1, 0.8f, 0.2f, 1}}, .shape = ParticleSystemDef::Shape::Point});
  ASSERT_EQ(ps.ParticleCount(), 40);
  Frame();
  Rgb centre = At(width_ / 2, height_ / 2), corner = At(3, 3);
  EXPECT_GT(centre.r, 200);
  EXPECT_EQ(corner.r, 0);
}

TEST_F(GlFrameTest, APictureClearButForItsParticlesShowsEveryOneOfThem) {
  // The screen camera sees nothing; an effects camera films two far-apart
  // glowing sparks on a clear picture that the UI lays over the whole window:
  // light adds up in the picture, so it is drawn into it and shown as any
  // picture is.
  Camera& screen = AddCamera({0, 0, -5}, {0, 0, 0});
  screen.SetCullingMask(0);
  screen.SetClearFlags(Camera::ClearFlags::SolidColor);
  screen.SetBackgroundColor(Color::Black());
  auto picture = std::make_shared<RenderTexture>(270, 480);
  Camera& effects = AddCamera({0, 0, -5}, {0, 0, 0});
  effects.SetClearFlags(Camera::ClearFlags::SolidColor);
  effects.SetBackgroundColor(Color{0, 0, 0, 0});
  effects.SetTargetTexture(picture);
  const Vec3 spots[] = {{1.1f, 2.2f, 0}, {-1.0f, 0.9f, 0}};
  for (Vec3 spot : spots) {
    auto& fx = world_->CreateObject("Sparks");
    fx.transform().SetPosition(spot);
    fx.AddComponent<ParticleSystem>(ParticleSystemDef{
        .emissionRate = 0, .bursts = {{0, 20}}, .startSpeed = {0, 0}, .startSize = {0.4f, 0.4f},
        .startColors = {Color{1, 0.8f, 0.2f, 1}}, .shape = ParticleSystemDef::Shape::Point});
  }
  UiDrawList list;
  list.vertices = {{{0, 0}, {0, 0}, Color::White()}, {{270, 0}, {1, 0}, Color::White()},
                   {{270, 480}, {1, 1}, Color::White()}, {{0, 480}, {0, 1}, Color::White()}};
  list.indices = {0, 1, 2, 0, 2, 3};
  list.commands.push_back({nullptr, picture.get(), 0, 6, {}});
  platform_->renderer->SubmitUi(list);
  Frame();
  for (Vec3 spot : spots) EXPECT_GT(AtWorld(effects, spot).r, 150) << spot.x << ", " << spot.y;
  EXPECT_EQ(At(135, 60).r, 0);  // below them the screen's own black
  EXPECT_EQ(At(3, 476).r, 0);
}

/// A plain copy, as a pass-through image effect makes it.
class CopyEffect : public ImageEffect {
 public:
  void OnRenderImage(const RenderTexture& source, RenderTexture& destination, Renderer& renderer) override {
    renderer.Blit(source, destination);
  }
};

TEST_F(GlFrameTest, CardsOnAClearPictureLookTheSameLaidStraightOnTheScreen) {
  // Confetti's set-up: an effects camera films alpha-blended cards on a clear
  // picture, copied by an effect, that the UI lays over the window. Shown
  // pixel for pixel the cards go straight onto the screen; the frame must
  // look as the picture itself blended over it would.
  constexpr int kCards = 8;
  Camera& screen = AddCamera({0, 0, -5}, {0, 0, 0});
  screen.SetCullingMask(~(1u << kCards));
  screen.SetClearFlags(Camera::ClearFlags::SolidColor);
  screen.SetBackgroundColor(Color{0.2f, 0.4f, 0.6f, 1});
  auto picture = std::make_shared<RenderTexture>(270, 480);
  Camera& effects = AddCamera({0, 0, -5}, {0, 0, 0});
  effects.SetClearFlags(Camera::ClearFlags::SolidColor);
  effects.SetBackgroundColor(Color{0, 0, 0, 0});
  effects.SetCullingMask(1u << kCards);
  effects.SetTargetTexture(picture);
  effects.gameObject().AddComponent<CopyEffect>();
  struct Card {
    Vec3 spot;
    Color color;
  };
  const Card cards[] = {{{1.1f, 1.8f, 0}, Color{1, 0.1f, 0.1f, 1}}, {{-1.0f, -0.9f, 0}, Color{0.1f, 1, 0.3f, 0.5f}}};
  for (const Card& card : cards) {
    auto& fx = world_->CreateObject("Cards");
    fx.SetLayer(kCards);
    fx.transform().SetPosition(card.spot);
    fx.AddComponent<ParticleSystem>(ParticleSystemDef{
        .emissionRate = 0, .bursts = {{0, 1}}, .startSpeed = {0, 0}, .startSize = {1, 1}, .startColors = {card.color},
        .shape = ParticleSystemDef::Shape::Point, .sprite = ParticleSystemDef::Sprite::Square,
        .blend = Material::Blend::Alpha});
  }
  auto showAt = [&](float size, Color tint = Color::White()) {
    UiDrawList list;
    list.vertices = {{{0, 0}, {0, 0}, tint}, {{size * 270, 0}, {1, 0}, tint},
                     {{size * 270, size * 480}, {1, 1}, tint}, {{0, size * 480}, {0, 1}, tint}};
    list.indices = {0, 1, 2, 0, 2, 3};
    list.commands.push_back({nullptr, picture.get(), 0, 6, {}});
    platform_->renderer->SubmitUi(list);
    Frame();
  };
  showAt(1);
  Texture copy(1, 1);
  ASSERT_TRUE(platform_->renderer->ReadRenderTexture(*picture, copy)) << "the picture can still be read";
  for (const Card& card : cards) {
    const Vec3 s = effects.WorldToScreenPoint(card.spot);
    const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    const Color inPicture = copy.GetPixel(x, copy.Height() - 1 - y);
    EXPECT_NEAR(inPicture.a, card.color.a, 0.02f) << "the picture holds the card";
    const Rgb shown = At(x, y);
    const float under[3] = {0.2f, 0.4f, 0.6f}, got[3] = {float(shown.r), float(shown.g), float(shown.b)};
    const float held[3] = {inPicture.r, inPicture.g, inPicture.b};
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(got[c], 255 * (inPicture.a * held[c] + (1 - inPicture.a) * under[c]), 3) << "channel " << c << " at " << x;
  }
  // Shown any other way it is the picture, drawn whole: its clear part
  // leaves the screen as it was.
  const Vec3 s = effects.WorldToScreenPoint(cards[0].spot);
  const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
  const struct {
    const char* how;
    float size;
    Color tint;
    Rgb atCard;  // the red card's colour as shown, within 40
  } shows[] = {{"at half size", 0.5f, Color::White(), {255, 25, 25}}, {"tinted", 1, Color{0, 1, 1, 1}, {0, 25, 25}}};
  for (const auto& show : shows) {
    showAt(show.size, show.tint);
    const Rgb card = At(int(float(x) * show.size), int(float(y) * show.size));
    EXPECT_NEAR(card.r, show.atCard.r, 40) << show.how;
    EXPECT_NEAR(card.g, show.atCard.g, 40) << show.how;
    EXPECT_NEAR(card.b, show.atCard.b, 40) << show.how;
    const Rgb clear = At(int(5 * show.size), int(5 * show.size));
    EXPECT_NEAR(clear.r, 51, 1) << show.how;
    EXPECT_NEAR(clear.g, 102, 1) << show.how;
    EXPECT_NEAR(clear.b, 153, 1) << show.how;
  }
}

// WebGL refuses any draw of a vertex array with an enabled attribute that has
// no buffer ("no buffer is bound to enabled attribute"); Mesa lets it pass.
// After a frame of plain, instanced and UI draws, every vertex array the
// renderer made must have a buffer behind each attribute it enables.
TEST_F(GlFrameTest, EveryEnabledAttributeOfEveryVertexArrayHasABuffer) {
  Camera& cam = AddCamera({0, 3, -6}, {0, 0.5f, 0});
  cam.SkyMaterial().SetColor("_SkyTint", Color{0.1f, 0.3f, 0.9f, 1});
  world_->CreateObject("Floor").AddComponent<MeshRenderer>(Mesh::Plane(10, 10), Color::White());
  auto& box = world_->CreateObject("Box");
  box.AddComponent<MeshRenderer>(Mesh::Box(), Color::Red()).SetCastShadows(true);
  world_->CreateObject("Sparks").AddComponent<ParticleSystem>(ParticleSystemDef{
      .emissionRate = 0, .bursts = {{0, 20}}, .startSpeed = {1, 1}, .startSize = {0.2f, 0.2f},
      .startColors = {Color::White()}, .shape = ParticleSystemDef::Shape::Point});
  Frame();
  Frame();

  GLint maxAttribs = 0;
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttribs);
  GLint bound = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
  int arrays = 0;
  // Names are small integers handed out in order; the renderer makes a few dozen.
  for (GLuint vao = 1; vao < 4096; ++vao) {
    if (!glIsVertexArray(vao)) continue;
    ++arrays;
    glBindVertexArray(vao);
    for (GLint i = 0; i < maxAttribs; ++i) {
      GLint enabled = 0, buffer = 0;
      glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
      glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
      EXPECT_TRUE(!enabled || buffer != 0) << "vertex array " << vao << " enables attribute " << i << " with no buffer";
    }
  }
  glBindVertexArray(GLuint(bound));
  EXPECT_GE(arrays, 3) << "the frame's meshes each have a vertex array";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlFrameTest, ScreenshotWritesTheFrameAsPng) {
  Camera& cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam.SetClearFlags(Camera::ClearFlags::SolidColor);
  cam.SetBackgroundColor(Color{0, 0.5f, 1, 1});
  Frame();
  auto path = std::filesystem::temp_directory_path() / ("pc_shot_" + std::to_string(getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(platform_->renderer->Screenshot(path.string(), &error)) << error;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPicture(path.string(), rgba, w, h, &error)) << error;
  std::filesystem::remove(path);
  EXPECT_EQ(w, width_);
  EXPECT_EQ(h, height_);
  EXPECT_EQ(rgba[0], 0);
  EXPECT_NEAR(rgba[1], 128, 2);
  EXPECT_EQ(rgba[2], 255);
  EXPECT_EQ(rgba[3], 255);

  EXPECT_FALSE(platform_->renderer->Screenshot("/nonexistent-dir/x.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

TEST_F(GlFrameTest, FogBlendsTowardsItsColourByDistance) {
  Camera& cam = AddCamera({0, 0, 0}, {0, 0, 1});
  cam.SetClearFlags(Camera::ClearFlags::SolidColor);
  cam.SetBackgroundColor(Color::Black());
  // A white unlit wall 20 m ahead, fog pure blue.
  auto& wall = world_->CreateObject("Wall");
  wall.transform().SetPosition({0, 0, 20});
  wall.transform().SetEulerAngles({-90, 0, 0});
  auto& r = wall.AddComponent<MeshRenderer>(Mesh::Plane(60, 60, 8), Color::White());
  r.GetMaterial().SetShading(Material::Shading::Unlit);
  RenderSettings& fog = platform_->renderer->Settings();
  fog.fogColor = Color{0, 0, 1, 1};
  struct Case {
    bool on;
    FogMode mode;
    float expectedWhite;  // how much of the wall's own colour survives at 20 m
  };
  const Case cases[] = {
      {false, FogMode::Linear, 1.0f},
      {true, FogMode::Linear, (40.0f - 20.0f) / (40.0f - 10.0f)},  // start 10, end 40
      {true, FogMode::Exponential, std::exp(-0.05f * 20)},
      {true, FogMode::ExponentialSquared, std::exp(-(0.05f * 20) * (0.05f * 20))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode) * int(c.on));
    fog.fog = c.on;
    fog.fogMode = c.mode;
    fog.fogDensity = 0.05f;
    fog.fogStart = 10;
    fog.fogEnd = 40;
    Frame();
    Rgb px = At(width_ / 2, height_ / 2);
    EXPECT_NEAR(px.r, 255 * c.expectedWhite, 8);
    EXPECT_GT(px.b, 245);
  }
}

TEST_F(GlFrameTest, CullingMaskHidesLayersAndSharedMeshesDrawOnce) {
  Camera& cam = AddCamera({0, 0, -10}, {0, 0, 0});
  cam.SetClearFlags(Camera::ClearFlags::SolidColor);
  cam.SetBackgroundColor(Color::Black());
  auto ball = Mesh::Sphere(0.2f, 8);
  for (int i = 0; i < 50; ++i) {
    auto& o = world_->CreateObject("Ball");
    o.transform().SetPosition({(float(i % 10) - 4.5f) * 0.6f, float(i / 10) - 2, 0});  // all in view
    // Half share one mesh, half build their own copy: same triangles, same draw.
    auto mesh = i % 2 ? ball : Mesh::Sphere(0.2f, 8);
    o.AddComponent<MeshRenderer>(mesh, Color::White()).GetMaterial().SetShading(Material::Shading::Unlit);
  }
  auto& hidden = world_->CreateObject("Hidden");
  hidden.SetLayer(8);
  hidden.transform().SetPosition({0, 0, -5});
  hidden.AddComponent<MeshRenderer>(Mesh::Box({3, 3, 0.1f}), Color::Red());
  cam.SetCullingMask(~(1u << 8));
  Frame();
  EXPECT_EQ(platform_->renderer->LastFrameStats().drawCalls, 1) << "fifty renderers of one shape, one draw";
  EXPECT_EQ(platform_->renderer->LastFrameStats().triangles, 50 * ball->TriangleCount());
  Rgb centre = At(width_ / 2, height_ / 2);
  EXPECT_LT(centre.r, 10) << "the box on a culled layer is not drawn";

  cam.SetCullingMask(~0u);
  Frame();
  Rgb shown = At(width_ / 2, height_ / 2);
  EXPECT_GT(shown.r, 120);
  EXPECT_LT(shown.g, 40);
}

TEST_F(GlFrameTest, NearestFirstKeepsEveryInstanceItsOwnPlaceAndColour) {
  // Opaque meshes go nearest first, a shared mesh's instances too: each must
  // still be drawn where it stands in its own colour, in front of what is behind.
  Camera& cam = AddCamera({0, 0, -10}, {0, 0, 0});
  cam.SetClearFlags(Camera::ClearFlags::SolidColor);
  cam.SetBackgroundColor(Color::Black());
  struct Case {
    Vec3 at;
    float size;
    Color color;
    bool box;
  };
  const Case cases[] = {
      {{0, 0, 6}, 6, Color{0, 0, 1, 1}, true},       // far and wide, made first
      {{0, 0, 0}, 1, Color::Red(), true},         // in front of it
      {{-1.5f, 1.5f, 3}, 1, Color{0, 1, 0, 1}, true},
      {{1.5f, -1.5f, -2}, 1, Color{1, 1, 0, 1}, false},  // another mesh, nearest of all
  };
  auto box = Mesh::Box();
  for (const Case& c : cases) {
    auto& o = world_->CreateObject("Thing");
    o.transform().SetPosition(c.at);
    o.transform().SetLocalScale({c.size, c.size, c.size});
    o.AddComponent<MeshRenderer>(c.box ? box : Mesh::Sphere(0.5f, 12), c.color).GetMaterial().SetShading(Material::Shading::Unlit);
  }
  Frame();
  EXPECT_EQ(platform_->renderer->LastFrameStats().drawCalls, 2);
  for (const Case& c : cases) {
    const Vec3 front = c.at - Vec3{0, 0, c.size * 0.5f};
    const Rgb px = AtWorld(cam, c.at.z > 5 ? front + Vec3{2.2f, 0, 0} : front);
    EXPECT_NEAR(px.r, 255 * c.color.r, 2) << c.at.z;
    EXPECT_NEAR(px.g, 255 * c.color.g, 2) << c.at.z;
    EXPECT_NEAR(px.b, 255 * c.color.b, 2) << c.at.z;
  }
}

TEST_F(GlFrameTest, OnlyWhatTheCameraCanSeeIsDrawn) {
  Camera& cam = AddCamera({0, 0, -10}, {0, 0, 0});
  cam.SetClearFlags(Camera::ClearFlags::SolidColor);
  cam.SetBackgroundColor(Color::Black());
  auto ball = Mesh::Sphere(0.5f, 8);
  // In view; behind the camera; far off to the side; a big one whose middle is
  // out of view but whose edge reaches into it.
  struct Case {
    Vec3 position;
    float scale;
    bool drawn;
  };
  const Case cases[] = {{{0, 0, 0}, 1, true}, {{0, 0, -20}, 1, false}, {{60, 0, 0}, 1, false}, {{9, 0, 0}, 12, true}};
  for (const Case& c : cases) {
    auto& o = world_->CreateObject("Ball");
    o.transform().SetPosition(c.position);
    o.transform().SetLocalScale(Vec3{1, 1, 1} * c.scale);
    o.AddComponent<MeshRenderer>(ball, Color::White()).GetMaterial().SetShading(Material::Shading::Unlit);
  }
  Frame();
  EXPECT_EQ(platform_->renderer->LastFrameStats().triangles, 2 * ball->TriangleCount());
  EXPECT_GT(At(width_ - 2, height_ / 2).r, 240) << "the big ball's edge still shows";
}

/// One green quad over the whole of a w x h window.
UiDrawList WindowCover(int w, int h, float alpha) {
  const Color c{0, 0.5f, 0, alpha};
  UiDrawList list;
  list.vertices = {{{0, 0}, {}, c}, {{float(w), 0}, {}, c}, {{float(w), float(h)}, {}, c}, {{0, float(h)}, {}, c}};
  list.indices = {0, 1, 2, 0, 2, 3};
  list.commands = {{nullptr, nullptr, 0, 6, {}}};
  return list;
}

TEST_F(GlFrameTest, FirstFrameUnderAnOpaqueWindowCoverDrawsTheUiAlone) {
  AddCamera({0, 0, -5}, {0, 0, 0}).SetClearFlags(Camera::ClearFlags::SolidColor);
  world_->CreateObject("Ball").AddComponent<MeshRenderer>(Mesh::Sphere(1), Color::White());
  const int w = platform_->window->DrawableWidth(), h = platform_->window->DrawableHeight();
  platform_->renderer->SubmitUi(WindowCover(w, h, 1));
  {
    LeakCheckPause pause;  // the driver's shader variants for the UI stay
    world_->Step(1.0f / 60);
  }
  EXPECT_EQ(platform_->renderer->LastFrameStats().drawCalls, 1) << "the scene under the cover waits";
  platform_->renderer->SubmitUi(WindowCover(w, h, 1));
  Frame();
  EXPECT_EQ(platform_->renderer->LastFrameStats().drawCalls, 2) << "the next frame draws it behind the cover";
  EXPECT_EQ(At(width_ / 2, height_ / 2).g, 128);
}

TEST_F(GlFrameTest, SolidUiTrianglesDrawnUnblendedKeepTheirPlaceBetweenBlendedOnes) {
  // One command: red at half alpha over all, solid green over the left half,
  // blue at half alpha over all. The green goes in a draw of its own without
  // blending; the blue must still land on it.
  const int w = platform_->window->DrawableWidth(), h = platform_->window->DrawableHeight();
  UiDrawList list;
  const auto quad = [&](float x1, Color c) {
    const auto first = static_cast<uint32_t>(list.vertices.size());
    list.vertices.insert(list.vertices.end(), {{{0, 0}, {}, c}, {{x1, 0}, {}, c}, {{x1, float(h)}, {}, c}, {{0, float(h)}, {}, c}});
    list.indices.insert(list.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  };
  quad(float(w), {1, 0, 0, 0.5f});
  quad(float(w / 2), {0, 1, 0, 1});
  quad(float(w), {0, 0, 1, 0.5f});
  list.commands = {{nullptr, nullptr, 0, static_cast<uint32_t>(list.indices.size()), {}}};
  platform_->renderer->SubmitUi(list);
  Frame();
  EXPECT_EQ(platform_->renderer->LastFrameStats().drawCalls, 3);
  const auto near = [](Rgb c, int r, int g, int b) { return std::abs(c.r - r) <= 2 && std::abs(c.g - g) <= 2 && std::abs(c.b - b) <= 2; };
  const Rgb left = At(width_ / 4, height_ / 2), right = At(width_ * 3 / 4, height_ / 2);
  EXPECT_TRUE(near(left, 0, 128, 128)) << int(left.r) << "," << int(left.g) << "," << int(left.b);
  EXPECT_TRUE(near(right, 64, 0, 128)) << int(right.r) << "," << int(right.g) << "," << int(right.b);
}

/// A texture camera drawing a ball into a magenta 32x32 picture; the window
/// cover over all, and a quad of the picture on top when `shown`. Answers the
/// draw calls of the first frame.
int FirstFrameWithAPicture(World& world, GlRenderer& renderer, int w, int h, bool shown) {
  auto target = std::make_shared<RenderTexture>(32, 32);
  auto& o = world.CreateObject("PictureCamera");
  o.transform().SetPosition({0, 0, -5});
  o.transform().LookAt({0, 0, 0});
  Camera& cam = o.AddComponent<Camera>();
  cam.SetClearFlags(Camera::ClearFlags::SolidColor);
  cam.SetBackgroundColor(Color{1, 0, 1, 1});
  cam.SetTargetTexture(target);
  world.CreateObject("Ball").AddComponent<MeshRenderer>(Mesh::Sphere(1), Color::White());
  UiDrawList list = WindowCover(w, h, 1);
  if (shown) {
    list.vertices.insert(list.vertices.end(), {{{0, 0}, {0, 0}, Color::White()}, {{20, 0}, {1, 0}, Color::White()},
                                               {{20, 20}, {1, 1}, Color::White()}, {{0, 20}, {0, 1}, Color::White()}});
    list.indices.insert(list.indices.end(), {4, 5, 6, 4, 6, 7});
    list.commands.push_back({nullptr, target.get(), 6, 6, {}});
  }
  renderer.SubmitUi(list);
  {
    LeakCheckPause pause;  // the driver's shader variants stay
    world.Step(1.0f / 60);
  }
  return renderer.LastFrameStats().drawCalls;
}

TEST_F(GlFrameTest, FirstFrameUnderAnOpaqueCoverLeavesPicturesItDoesNotShow) {
  const int w = platform_->window->DrawableWidth(), h = platform_->window->DrawableHeight();
  EXPECT_EQ(FirstFrameWithAPicture(*world_, *platform_->renderer, w, h, false), 1) << "the picture waits too";
  platform_->renderer->SubmitUi(WindowCover(w, h, 1));
  Frame();
  EXPECT_EQ(platform_->renderer->LastFrameStats().drawCalls, 2) << "the next frame draws it";
}

TEST_F(GlFrameTest, FirstFrameUnderAnOpaqueCoverDrawsThePicturesItShows) {
  const int w = platform_->window->DrawableWidth(), h = platform_->window->DrawableHeight();
  EXPECT_EQ(FirstFrameWithAPicture(*world_, *platform_->renderer, w, h, true), 3)
      << "the picture's camera, the cover and the picture";
}

TEST_F(GlFrameTest, FirstFrameUnderASeeThroughCoverDrawsTheScene) {
  AddCamera({0, 0, -5}, {0, 0, 0}).SetClearFlags(Camera::ClearFlags::SolidColor);
  world_->CreateObject("Ball").AddComponent<MeshRenderer>(Mesh::Sphere(1), Color::White());
  platform_->renderer->SubmitUi(WindowCover(platform_->window->DrawableWidth(), platform_->window->DrawableHeight(), 0.5f));
  Frame();
  EXPECT_EQ(platform_->renderer->LastFrameStats().drawCalls, 2);
}

TEST_F(GlFrameTest, MeshesAndUiCommandsPointingPastTheirVerticesAreSkipped) {
  Camera& cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam.SetClearFlags(Camera::ClearFlags::SolidColor);
  cam.SetBackgroundColor(Color::Black());
  auto broken = std::make_shared<Mesh>();
  broken->vertices = {{{-1, -1, 0}}, {{1, -1, 0}}, {{0, 1, 0}}};
  broken->indices = {0, 1, 2, 0, 2, 100000};
  broken->MarkDirty();
  world_->CreateObject("Broken").AddComponent<MeshRenderer>(broken, Color::White());
  UiDrawList list;
  list.vertices = {{{0, 0}, {}, Color::White()}};
  list.indices = {0, 5, 70000};
  list.commands = {{nullptr, nullptr, 0, 3, {}}, {nullptr, nullptr, 2, 9, {}}};
  platform_->renderer->SubmitUi(list);
  Frame();
  EXPECT_EQ(platform_->renderer->LastFrameStats().drawCalls, 0);
  EXPECT_EQ(At(width_ / 2, height_ / 2).r, 0);
}

TEST_F(GlFrameTest, PortraitFilmsTheSubjectAlone) {
  auto& head = world_->CreateObject("Head");
  head.transform().SetPosition({5, 2, 0});
  head.AddComponent<MeshRenderer>(Mesh::Sphere(0.5f), Color::Red()).GetMaterial().SetShading(Material::Shading::Unlit);
  auto& hat = world_->CreateObject("Hat", &head.transform());
  hat.SetLayer(3);
  hat.transform().SetLocalPosition({0, 0.6f, 0});
  hat.AddComponent<MeshRenderer>(Mesh::Box({0.6f, 0.3f, 0.6f}), Color::Black())
      .GetMaterial().SetShading(Material::Shading::Unlit);
  auto& wall = world_->CreateObject("Wall");  // behind the head: must not show
  wall.transform().SetPosition({5, 2, 3});
  wall.AddComponent<MeshRenderer>(Mesh::Box({10, 10, 0.1f}), Color{0, 1, 0, 1});

  std::shared_ptr<Texture> picture;
  {
    LeakCheckPause pause;  // the first draw in a fresh context: the driver builds its variants
    picture = RenderPortrait(*world_, *platform_->renderer, head,
                             {.width = 64, .height = 64, .eye = {5, 2.2f, -3}, .target = {5, 2.2f, 0},
                              .background = Color{0, 0, 1, 1}});
  }
  ASSERT_EQ(picture->Width(), 64);
  Color centre = picture->GetPixel(32, 40), corner = picture->GetPixel(1, 1), top = picture->GetPixel(32, 16);
  EXPECT_GT(centre.r, 0.9f);
  EXPECT_EQ(corner, (Color{0, 0, 1, 1})) << "the wall behind is not in the shot";
  EXPECT_LT(top.r + top.g + top.b, 0.1f) << "children come along";
  EXPECT_EQ(head.Layer(), Layers::kDefault);
  EXPECT_EQ(hat.Layer(), 3) << "layers are put back";
  Frame();
  EXPECT_EQ(world_->FindObject("Portrait Camera"), nullptr);
}

class Lifecycle : public Component {
 public:
  std::vector<std::string> calls;
  // Input edges last one frame: look at them from inside it.
  PointerState pointer;
  bool space = false, spaceUp = false, shift = false;
  void Update() override {
    pointer = world().input().Pointer();
    space = world().input().KeyWentDown("Space");
    spaceUp = world().input().KeyWentUp("Space");
    shift = world().input().ShiftHeld();
  }
  void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { calls.push_back(focused ? "focus" : "blur"); }
};

TEST_F(GlFrameTest, SdlEventsBecomeInputAndLifecycle) {
  auto& probe = world_->CreateObject("Probe").AddComponent<Lifecycle>();
  Uint32 id = SDL_GetWindowID(platform_->window->Handle());
  Frame();  // drain what the window manager sent at start-up
  probe.calls.clear();
  const int h = platform_->window->DrawableHeight();

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  SDL_PushEvent(&e);
  world_->Step(1.0f / 60);
  EXPECT_TRUE(probe.pointer.wentDown);
  EXPECT_EQ(probe.pointer.position, (Vec2{10, float(h - 20)})) << "bottom-left origin";

  e = {};
  e.type = SDL_KEYDOWN;
  e.key.windowID = id;
  e.key.keysym.sym = SDLK_SPACE;
  e.key.keysym.mod = KMOD_LSHIFT;
  SDL_PushEvent(&e);
  world_->Step(1.0f / 60);
  EXPECT_TRUE(probe.space);
  EXPECT_TRUE(probe.shift);
  EXPECT_FALSE(probe.pointer.wentDown) << "a key is a key: the UI decides what Space does";
  e.type = SDL_KEYUP;
  e.key.keysym.mod = KMOD_NONE;
  SDL_PushEvent(&e);
  world_->Step(1.0f / 60);
  EXPECT_TRUE(probe.spaceUp);
  EXPECT_FALSE(probe.shift);

  for (Uint8 ev : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                   SDL_WINDOWEVENT_FOCUS_LOST}) {
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = ev;
    SDL_PushEvent(&e);
  }
  world_->Step(1.0f / 60);
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"pause", "resume", "blur", "pause"}))
      << "a second minimise is no new pause; losing the focus pauses";

  EXPECT_FALSE(world_->QuitRequested());
  e = {};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  world_->Step(1.0f / 60);
  EXPECT_TRUE(world_->QuitRequested());
}

// The window out of focus is a paused game: frames still come, time stands
// still, until the focus is back; minimised and unfocused at once resumes
// only when both are over.
TEST_F(GlFrameTest, LosingTheFocusPausesTheGameUntilItComesBack) {
  auto& probe = world_->CreateObject("Probe").AddComponent<Lifecycle>();
  const Uint32 id = SDL_GetWindowID(platform_->window->Handle());
  Frame();
  probe.calls.clear();
  auto send = [&](std::initializer_list<Uint8> events) {
    for (Uint8 ev : events) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = id;
      e.window.event = ev;
      SDL_PushEvent(&e);
    }
  };
  auto stepsMoveTime = [&] {
    const float before = world_->time().time;
    const double realBefore = world_->time().realtime;
    for (int i = 0; i < 10; ++i) world_->Step(1.0f / 60);
    return world_->time().time > before && world_->time().realtime > realBefore;
  };

  ASSERT_TRUE(stepsMoveTime());
  send({SDL_WINDOWEVENT_FOCUS_LOST});
  EXPECT_FALSE(stepsMoveTime()) << "out of focus, the game stands still";
  EXPECT_TRUE(world_->AppPaused());
  send({SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED});
  EXPECT_FALSE(stepsMoveTime()) << "focused but minimised is still paused";
  send({SDL_WINDOWEVENT_RESTORED});
  EXPECT_TRUE(stepsMoveTime()) << "restored and focused, it goes on";
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"blur", "pause", "focus", "resume"}));
}

TEST_F(GlFrameTest, ResizeAndF11ReachTheFrameSize) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  SDL_SetWindowSize(platform_->window->Handle(), 300, 200);
  Frame();
  EXPECT_EQ(width_, 300);
  EXPECT_EQ(height_, 200);
  EXPECT_EQ(world_->screen().height, 200);

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(platform_->window->Handle());
  e.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&e);
  Frame();
  Frame();
  EXPECT_TRUE(platform_->window->Fullscreen());
  EXPECT_EQ(width_, 1280) << "the whole private screen";
}

TEST(DesktopPlatform, NoDisplayIsOneClearError) {
  const char* old = std::getenv("DISPLAY");
  std::string saved = old ? old : "";
  setenv("DISPLAY", ":65000", 1);  // nobody serves this one
  std::string error;
  std::unique_ptr<DesktopPlatform> platform;
  {
    LeakCheckPause pause;  // SDL keeps what its failed start-up allocated
    platform = CreateDesktopPlatform({}, &error);
  }
  if (old) setenv("DISPLAY", saved.c_str(), 1); else unsetenv("DISPLAY");
  EXPECT_FALSE(platform);
  EXPECT_EQ(error.rfind("no OpenGL ES 3.0 context: ", 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace pc
