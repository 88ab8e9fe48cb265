/*
 * Builds the demo world over either a desktop window or a headless renderer and drives it frame by
 * frame. Open picks the backend, connects the UI and renderer to the world, then fills in the
 * scene; RunDemo steps the result until quit is requested or the frame limit is reached. The world
 * uses the UI and backends, so it is made after the backend and torn down before both.
 */
#include "demo/demo.h"

#include <algorithm>
#include <chrono>

#include "demo/widget_gallery.h"
#include "engine/render/null_renderer.h"
#include "engine/window/desktop_window.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace demo {
namespace {

/// Escape leaves the demo, as it leaves the game from its home screen.
class QuitOnEscape : public pc::Component {
 public:
  void Update() override {
    if (world().input().KeyWentDown("Escape")) world().RequestQuit();
  }
};

}  // namespace

// Open fills exactly one of the two, and later code tells the modes apart by whether desktop is
// set.
struct DemoApp::Backends {
  std::unique_ptr<pc::DesktopPlatform> desktop;
  std::unique_ptr<pc::Renderer> headless;
};

std::unique_ptr<DemoApp> DemoApp::Open(const DemoOptions& options, std::string* error) {
  std::unique_ptr<DemoApp> app(new DemoApp());
  app->backends_ = std::make_unique<Backends>();
  Backends& b = *app->backends_;
  if (options.headless) {
    b.headless = pc::CreateHeadlessRenderer(options.width, options.height);
    app->services_.renderer = b.headless.get();
  } else {
    b.desktop = pc::CreateDesktopPlatform({.width = options.width, .height = options.height, .vsync = options.vsync},
                                          error);
    // Returning here destroys an app that has no world yet, which is why the destructor tests
    // world_ first.
    if (!b.desktop) return nullptr;
  }
  app->world_ = std::make_unique<pc::World>(app->services_);
  pc::World& world = *app->world_;
  app->ui_ = std::make_unique<pc::Ui>(world);
  app->services_.ui = app->ui_.get();
  world.AddSystem(app->ui_.get());  // before the renderer, so its list is drawn the same frame
  if (b.desktop)
    b.desktop->Attach(world, app->services_);
  else {
    world.screen().width = b.headless->ViewportWidth();
    world.screen().height = b.headless->ViewportHeight();
    world.AddSystem(b.headless.get());
  }
  app->scene_ = BuildDemoScene(world, app->services_.renderer->Settings());
  if (options.gallery) BuildWidgetGallery(world, app->scene_.preview);
  world.CreateObject("Demo").AddComponent<QuitOnEscape>();
  return app;
}

DemoApp::~DemoApp() {
  // The scene first: its components may still talk to the systems below.
  if (world_) world_->NotifyQuit();
  // Left to member order, ui_ would be destroyed before world_, so the resets are spelled out.
  world_.reset();
  ui_.reset();
  backends_.reset();
}

int RunDemo(const DemoOptions& options, std::string* error) {
  auto demo = DemoApp::Open(options, error);
  if (!demo) return 1;
  pc::World& world = demo->World();
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int frame = 0;
  while (!world.QuitRequested()) {
    auto now = Clock::now();
    // Headless runs use a fixed step. In a window a 2 second stall advances the demo by only 0.1,
    // and a zero reading is replaced by 1/60 below.
    float dt = options.headless ? 1.0f / 60 : std::min(0.1f, std::chrono::duration<float>(now - last).count());
    last = now;
    demo->Frame(dt > 0 ? dt : 1.0f / 60);
    // With frames at 0 the test stops early and nothing is counted; with 1 the loop ends after its
    // first frame.
    if (options.frames > 0 && ++frame >= options.frames) break;
  }
  if (!options.screenshotPath.empty() && !demo->Renderer().Screenshot(options.screenshotPath, error)) return 1;
  return 0;
}

}  // namespace demo
