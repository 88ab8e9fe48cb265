#include "app/game_setup.h"

#include "app/browser_page.h"

#include "engine/core/clocks.h"
#include "engine/core/file_storage.h"
#include "engine/render/null_renderer.h"
#include "engine/services/analytics_local.h"
#include "engine/window/desktop_window.h"
#include "game/main_scene.h"
#include "platform/audio.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/scene_loading.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/ui.h"

namespace app {

namespace {
// 2026-01-01T00:00:00Z: headless runs all start on the same day, so offline
// earnings and daily rules replay identically.
constexpr double kHeadlessEpochSeconds = 1767225600.0;

/// Moves the headless UTC clock with the simulated real time, so that time
/// seems to pass for the game as it would on a phone.
class ManualClockDriver final : public pc::System {
 public:
  explicit ManualClockDriver(pc::ManualUtcClock& clock) : clock_(clock) {}
  void Update(pc::World& world) override { clock_.Advance(world.time().unscaledDeltaTime); }

 private:
  pc::ManualUtcClock& clock_;
};
}  // namespace

Backends::Backends() = default;
Backends::~Backends() {
  // The game's devices go before the window whose context they may use.
  dialogs.reset();
  ads.reset();
  ui.reset();
  scenes.reset();
  physics.reset();
  haptics.reset();
  audio.reset();
  headlessRenderer.reset();
  clockDriver.reset();
  desktop.reset();
}

void CreateBackends(Backends& out, bool headless, uint64_t seed, const std::string& dataDir, int windowWidth,
                    int windowHeight) {
  auto storage = std::make_unique<pc::FileStorage>(
      pc::FileStorageOptions{.dataDir = dataDir, .afterWrite = PersistDataFolder, .syncFoldersInBackground = true});
  // A data folder that cannot be made is bad input, said before anything runs.
  if (!storage->FolderError().empty()) throw BackendFailure(2, storage->FolderError());
  out.files = storage.get();
  out.storage = std::move(storage);
  if (headless) {
    auto clock = std::make_unique<pc::ManualUtcClock>(kHeadlessEpochSeconds);
    out.manualClock = clock.get();
    out.clockDriver = std::make_unique<ManualClockDriver>(*clock);
    out.clock = std::move(clock);
    out.headlessRenderer = pc::CreateHeadlessRenderer(windowWidth, windowHeight);
    out.services.renderer = out.headlessRenderer.get();
  } else {
    std::string error;
    out.desktop = pc::CreateDesktopPlatform(
        pc::DesktopOptions{.width = windowWidth, .height = windowHeight, .programCache = out.storage->DataFolder() + "/cache"},
        &error);
    if (!out.desktop) throw BackendFailure(1, error);
    out.clock = std::make_unique<pc::SystemUtcClock>();
  }
  out.seed = seed;
  out.random = std::make_unique<pc::SeededRandom>(seed);
  out.analytics = std::make_unique<pc::AnalyticsLocal>(*out.storage);
  out.resources = std::make_unique<pc::Resources>();
  out.scenes = std::make_unique<pc::SceneLoader>();
  out.audio = headless ? pc::CreateNullAudio() : pc::CreateDesktopAudio();
  out.haptics = headless ? pc::CreateNullHaptics() : pc::CreateDesktopHaptics();
  out.url = headless ? pc::CreateNullUrlOpener() : pc::CreateSystemUrlOpener();

  out.services.clock = out.clock.get();
  out.services.random = out.random.get();
  out.services.storage = out.storage.get();
  out.services.analytics = out.analytics.get();
  out.services.resources = out.resources.get();
  out.services.scenes = out.scenes.get();
  out.services.audio = out.audio.get();
  out.services.haptics = out.haptics.get();
  out.services.url = out.url.get();
}

void AttachBackends(Backends& backends, pc::World& world) {
  pc::Renderer* renderer = backends.headlessRenderer.get();
  if (renderer) {
    // The frame size from the first frame on, as a window reports it.
    world.screen().width = renderer->ViewportWidth();
    world.screen().height = renderer->ViewportHeight();
  }
  if (backends.desktop) {
    // Attach puts the window at step 1 and the GL renderer in services.renderer;
    // the renderer is moved to the end below.
    backends.desktop->Attach(world, backends.services);
    renderer = backends.desktop->renderer.get();
    world.RemoveSystem(renderer);
  }
  if (backends.clockDriver) world.AddSystem(backends.clockDriver.get());
  backends.physics = std::make_unique<pc::Physics>();
  backends.physics->Install(world);  // the fixed steps, and services.physics
  // Scenes build after routines and tweens have moved; what they build renders the same frame.
  world.AddSystem(backends.scenes.get());
  // The UI hands its draw list over in Render, so it must come before the renderer.
  backends.ui = std::make_unique<pc::Ui>(world);
  backends.ui->RegisterAutomationLocator();
  backends.services.ui = backends.ui.get();
  world.AddSystem(backends.ui.get());
  backends.dialogs = pc::CreateUiDialogs(world);
  backends.services.dialogs = backends.dialogs.get();
  backends.ads = pc::LocalAds::Create(world, {}, backends.remoteVariables, backends.seed);
  backends.ads->RegisterAutomation();
  backends.services.ads = backends.ads.get();
  world.AddSystem(backends.ads.get());
  world.AddSystem(backends.audio.get());
  world.AddSystem(backends.haptics.get());
  world.AddSystem(renderer);
}

void BuildGame(pc::World& world, const pc::SceneData& sceneData) {
  game::BuildMainScene(world, sceneData);
}

}  // namespace app
