#pragma once
// Scene loading: scenes kept as data files, loaded beside what the world
// already holds (additively) over several frames, and unloaded again.
//
// Rules of use:
// - A scene is the JSON file "<folder>/<name>.json" (the format is in
//   assets/environments/README.md). Its objects are built under one root
//   object named after the scene; unloading destroys that root.
// - A load runs in stages, each spread over frames so that none of them
//   stalls one: reading and parsing (on a worker thread where the platform has
//   threads; the browser build, which has none, parses a slice per frame on
//   the frame loop), building (objects created inactive, a bounded number per
//   frame, on the frame loop), then activation (the root comes alive: Awake
//   and OnEnable below it, in one frame of its own).
// - How many frames each stage takes follows from the file alone (its size
//   and its objects), never from the machine's speed: runs stay deterministic,
//   and the browser build keeps the desktop's frame numbers. Should a worker
//   not be done by the frame its result is due, that frame waits for it.
// - Progress runs from 0 to 0.9 while parsing and building. A load whose
//   activation is held back waits at 0.9 until SetAllowSceneActivation(true);
//   the next update activates it: progress 1, IsDone(), and the scene counts
//   as loaded until an unload starts.
// - The loader joins the frame loop as a System (step 4, after routines and
//   tweens) and is reached as services().scenes. Everything but its own
//   worker runs on the frame loop's thread.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace pc {

/// A load (or an asset release) that runs over frames. Copies share one
/// operation; a default-constructed one is empty (IsValid() false).
class AsyncOperation {
 public:
  AsyncOperation() = default;

  bool IsValid() const { return state_ != nullptr; }
  /// The scene being loaded; empty for an asset release.
  const std::string& SceneName() const;
  /// 0..1: up to 0.9 while parsing and building, 0.9 while activation is
  /// held back, 1 when done (failed loads included). 0 when empty.
  float Progress() const;
  /// The scene is active (or the release has run, or the load failed or was
  /// cancelled). True for an empty operation, so that nothing waits on it.
  bool IsDone() const;
  /// A load stops at 0.9 while this is false and activates at the next
  /// update once it is true. Ignored on an empty operation.
  bool AllowSceneActivation() const;
  void SetAllowSceneActivation(bool allow);
  /// Why the load failed ("assets/environments/Beach.json: objects[3].mesh:
  /// expected an array"), "cancelled" when an unload overtook it, or empty.
  const std::string& Error() const;

  struct State;
  explicit AsyncOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<State> state_;
};

class SceneLoader : public System {
 public:
  /// How much each frame does. The defaults keep a frame of a championship
  /// change well under a millisecond of loading work on a desktop.
  struct Settings {
    size_t parseBytesPerFrame = 16 * 1024;  ///< file bytes parsed per frame, > 0
    int buildUnitsPerFrame = 24;            ///< objects built per frame (a template counts kTemplateUnits), > 0
    int destroyPerFrame = 32;               ///< root children destroyed per frame while unloading, > 0
  };
  /// Building a template instance costs this many units of a frame's budget.
  static constexpr int kTemplateUnits = 4;

  // (Two constructors: a nested struct with member initialisers cannot be a default argument.)
  SceneLoader();
  explicit SceneLoader(Settings settings);
  ~SceneLoader() override;
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  /// Folder searched for "<name>.json".
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& Folder() const { return folder_; }
  const Settings& GetSettings() const { return settings_; }

  /// Starts loading scene `name` beside everything in the world. The work
  /// starts at the next update. A name that is loaded or still loading gives
  /// an operation that fails at once (logged); a missing or malformed file
  /// fails the operation at its first update, naming the file and key (logged
  /// as a warning: the world goes on without the scene).
  AsyncOperation LoadSceneAsync(std::string_view name, bool allowSceneActivation = true);
  /// Starts unloading scene `name`: its root is deactivated now (it vanishes,
  /// its colliders leave the physics) and destroyed over the next updates. A
  /// load of that name still running is cancelled. False when nothing of that
  /// name is loaded or loading.
  bool UnloadSceneAsync(std::string_view name);
  /// True from activation until an unload starts.
  bool IsSceneLoaded(std::string_view name) const;
  /// Names of the loaded scenes, in the order they became active.
  std::vector<std::string> LoadedScenes() const;
  /// Root object of a loaded scene; null otherwise.
  SceneObject* SceneRoot(std::string_view name) const;
  /// Drops every cached resource nobody holds any more (Resources::UnloadUnused)
  /// at the next update; the operation is done once that has run.
  AsyncOperation UnloadUnusedAssets();

  /// Frames loads, builds, activates and destroys (System step 4).
  void Update(World& world) override;

  struct Job;

 private:
  Settings settings_;
  std::string folder_;
  std::vector<std::unique_ptr<Job>> jobs_;   ///< loads in flight, oldest first
  struct Loaded {
    std::string name;
    Ref<SceneObject> root;
  };
  std::vector<Loaded> loaded_;
  std::vector<Ref<SceneObject>> unloading_;  ///< roots being destroyed
  std::vector<std::shared_ptr<AsyncOperation::State>> releases_;

  void Advance(World& world, Job& job);
  void Activate(World& world, Job& job);
  void DestroyASlice(World& world);
};

}  // namespace pc
