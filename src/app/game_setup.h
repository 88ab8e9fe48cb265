#pragma once
// The backends of one run, and the one place where the game is put into the world.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/ads/local_ads.h"
#include "platform/ads.h"
#include "platform/dialogs.h"
#include "platform/services.h"
#include "platform/url.h"

namespace pc {
class World;
class SceneData;
class ManualUtcClock;
class UtcClock;
class Random;
class Storage;
class FileStorage;
class AudioDevice;
class Haptics;
class Renderer;
class Analytics;
struct DesktopPlatform;
class Ui;
class Physics;
class Resources;
class System;
class SceneLoader;
}  // namespace pc

namespace app {

/// Owns every backend of a run and the Services table that points at them.
/// Kinds whose engine module is not wired yet stay null.
struct Backends {
  Backends();
  ~Backends();
  Backends(const Backends&) = delete;
  Backends& operator=(const Backends&) = delete;

  std::unique_ptr<pc::UtcClock> clock;
  pc::ManualUtcClock* manualClock = nullptr;  ///< the headless clock; null on the desktop
  std::unique_ptr<pc::System> clockDriver;     ///< moves manualClock with the frames
  std::unique_ptr<pc::Random> random;
  std::unique_ptr<pc::Storage> storage;
  pc::FileStorage* files = nullptr;  ///< `storage`, as the files it is
  std::unique_ptr<pc::Analytics> analytics;
  std::unique_ptr<pc::AudioDevice> audio;
  std::unique_ptr<pc::Haptics> haptics;
  std::unique_ptr<pc::Renderer> headlessRenderer;
  std::unique_ptr<pc::DesktopPlatform> desktop;  ///< window and GL renderer
  std::unique_ptr<pc::Resources> resources;
  std::unique_ptr<pc::SceneLoader> scenes;       ///< environment scenes (joins the world)
  std::unique_ptr<pc::Physics> physics;            ///< made by AttachBackends (joins the world)
  std::unique_ptr<pc::Ui> ui;                     ///< made by AttachBackends (needs the world)
  std::unique_ptr<pc::Dialogs> dialogs;           ///< made by AttachBackends (drawn on the UI)
  std::unique_ptr<pc::LocalAds> ads;              ///< made by AttachBackends (drawn on the UI)
  std::unique_ptr<pc::UrlOpener> url;
  /// What the ad network delivers as remote variables; set before AttachBackends.
  pc::RemoteVariables remoteVariables;
  uint64_t seed = 1;
  pc::Services services;
};

/// A backend that could not start: `status` is the exit status, what() the line to print.
class BackendFailure : public std::runtime_error {
 public:
  BackendFailure(int status, const std::string& what) : std::runtime_error(what), status_(status) {}
  int Status() const { return status_; }
 private:
  int status_;
};

/// Fills every backend for a headless run (settable clock from
/// 2026-01-01T00:00:00Z, silent devices, null renderer) or a desktop one
/// (system clock, SDL window, GL renderer and devices). Throws BackendFailure:
/// status 2 when the data folder cannot be made, 1 without a GL ES context.
/// `windowWidth` x `windowHeight` (points) is the desktop window's size; headless
/// runs present the same size.
void CreateBackends(Backends& out, bool headless, uint64_t seed, const std::string& dataDir, int windowWidth = 540,
                    int windowHeight = 960);

/// Creates the UI system for `world` and registers every backend that joins
/// the frame loop, in frame order: window events first, UI, the ad network,
/// devices, renderer last. The local ad network gets `remoteVariables` and
/// its "ads" script command.
void AttachBackends(Backends& backends, pc::World& world);

/// Builds the game's main scene into `world`. Throws pc::DataError on bad scene data.
void BuildGame(pc::World& world, const pc::SceneData& sceneData);

}  // namespace app
