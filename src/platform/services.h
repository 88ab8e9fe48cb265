#pragma once
// The table of services through which the game reaches the platform. The app
// fills it once at start-up with the desktop, headless or test set; every
// pointer is non-null while the game runs (null backends stand in where a
// mode has no such device).
namespace pc {

class UtcClock;
class Random;
class Storage;
class Renderer;
class AudioDevice;
class Haptics;
class Dialogs;
class UrlOpener;
class Ads;
class Analytics;
class Resources;
class Physics;
class Ui;
class SceneLoader;

struct Services {
  UtcClock* clock = nullptr;       ///< clock.h
  Random* random = nullptr;        ///< clock.h
  Storage* storage = nullptr;      ///< storage.h
  Renderer* renderer = nullptr;    ///< rendering.h
  AudioDevice* audio = nullptr;    ///< audio.h
  Haptics* haptics = nullptr;      ///< haptics.h
  Dialogs* dialogs = nullptr;      ///< dialogs.h
  UrlOpener* url = nullptr;        ///< url.h
  Ads* ads = nullptr;              ///< ads.h
  Analytics* analytics = nullptr;  ///< analytics.h
  Resources* resources = nullptr;  ///< resources.h
  Physics* physics = nullptr;      ///< physics.h
  Ui* ui = nullptr;                ///< ui.h
  SceneLoader* scenes = nullptr;   ///< scene_loading.h
};

}  // namespace pc
