#pragma once
// The engine's demo (`palmclash --demo`): the 3D scene of demo_scene.h with
// the widget gallery over it, in a window or headless. It knows nothing of
// the game; it shows what the engine draws, and the frame-time benchmark
// times it.
#include <memory>
#include <string>

#include "demo/demo_scene.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/services.h"

namespace pc {
class Ui;
}

namespace demo {

struct DemoOptions {
  bool gallery = true;  ///< the UI widget gallery over the scene
  bool headless = false;
  bool vsync = true;
  int width = 540;   ///< window (or headless frame) size in points
  int height = 960;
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
/// gallery and runs it until the window closes, Escape is pressed or
/// `options.frames` have run. Returns 0, or 1 with `error` set to one line
/// when no window or GL ES 3.0 context could be had or the screenshot could
/// not be written.
int RunDemo(const DemoOptions& options, std::string* error);

}  // namespace demo
