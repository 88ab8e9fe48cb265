#pragma once
// The demo scene (`palmclash --demo`): a lit arena with a table, two fighters
// built from primitives, a cheering crowd, blob shadows, confetti, a glowing
// shield and an electric aura, and every UI widget over it, including a
// render texture of a spinning head in a raw image. Used to eyeball the
// renderer, by the screenshot test and by the frame-time benchmark.
#include <memory>
#include <string>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/services.h"

namespace pc {
class Ui;
}

namespace app {

/// Handles into a built demo scene.
struct DemoScene {
  pc::Camera* mainCamera = nullptr;
  pc::Camera* previewCamera = nullptr;
  std::shared_ptr<pc::RenderTexture> preview;
  pc::ParticleSystem* confetti = nullptr;
  pc::ParticleSystem* shield = nullptr;
  pc::ParticleSystem* aura = nullptr;
};

/// Builds the 3D part of the demo into `world` and sets `settings` (ambient,
/// fog). Needs no GPU: headless it builds the same objects.
DemoScene BuildDemoScene(pc::World& world, pc::RenderSettings& settings);

struct DemoOptions {
  bool gallery = true;  ///< the UI widget gallery over the scene
  bool headless = false;
  bool vsync = true;
  /// Stop after this many frames (0: run until the window closes).
  int frames = 0;
  /// Write a PNG of the last frame here before quitting (empty: none).
  std::string screenshotPath{};
};

/// The demo, opened and built, ready to step: what RunDemo runs and what the
/// benchmark times.
class DemoApp {
 public:
  /// Opens the window (or the null backends) and builds the demo. nullptr
  /// with `error` ("no OpenGL ES 3.0 context: ...") when there is no display.
  static std::unique_ptr<DemoApp> Open(const DemoOptions& options, std::string* error);
  ~DemoApp();

  pc::World& World() { return *world_; }
  pc::Renderer& Renderer() { return *services_.renderer; }
  const DemoScene& Scene() const { return scene_; }
  /// One frame of `dt` real seconds.
  void Frame(float dt) { world_->Step(dt); }

 private:
  DemoApp() = default;
  struct Backends;
  std::unique_ptr<Backends> backends_;
  pc::Services services_;
  std::unique_ptr<pc::World> world_;
  std::unique_ptr<pc::Ui> ui_;
  DemoScene scene_;
};

/// Opens the window (or the null backends), builds the demo with the widget
/// gallery and runs it. Returns the exit status: 0, or 1 when no window or
/// GL ES 3.0 context could be had (the reason printed as one line).
int RunDemo(const DemoOptions& options);

}  // namespace app
