#pragma once
// Inside of the World: the object and component lists, the running routines,
// pending delayed calls and the tween runner. Engine-only; game code never
// sees it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/tween_runner.h"
#include "platform/scene.h"

namespace pc {

/// One started routine: the outermost coroutine frame plus who owns it.
struct RoutineRecord {
  uint64_t id = 0;
  Component* owner = nullptr;
  std::string name;
  Routine::Handle root{};
  bool running = false;  ///< being resumed right now: stopping must wait
  bool stopRequested = false;
  bool dead = false;     ///< finished or stopped; the frame is gone
};

struct DelayedCallRecord {
  double until = 0;
  TimeMode mode = TimeMode::Game;
  std::function<void()> fn;
};

struct World::Impl {
  explicit Impl(World& w) : world(w) {}

  World& world;
  std::vector<std::unique_ptr<SceneObject>> objects;  ///< creation order
  std::vector<Component*> components;                 ///< attach order; the frame loop walks it
  std::vector<SceneObject*> pendingDestroy;

  /// Bumped whenever a component is attached or freed; type lists older than it are rebuilt.
  uint64_t componentEpoch = 1;
  /// Bumped when an object comes, goes, is renamed or retagged; the name and
  /// tag indexes follow.
  uint64_t objectsEpoch = 1;
  /// Bumped when a transform changes parent; layouts that follow parents compare it.
  uint64_t hierarchyEpoch = 1;
  /// Objects by name or by tag, each list in creation order; rebuilt at the
  /// first lookup after objectsEpoch moved (its keys view the objects' strings).
  struct ObjectIndex {
    uint64_t epoch = 0;
    std::unordered_map<std::string_view, std::vector<SceneObject*>> byKey;
  };
  ObjectIndex names, tags;
  /// The objects whose name (or tag) is `key`, from `index` brought up to date; nullptr for none.
  const std::vector<SceneObject*>* Lookup(ObjectIndex& index, const std::string& (SceneObject::*keyOf)() const,
                                          std::string_view key);
  struct TypeList {
    uint64_t epoch = 0;
    std::vector<Component*> components;
  };
  std::unordered_map<std::type_index, TypeList> typeLists;
  /// Per per-frame hook (Update, FixedUpdate, LateUpdate): the components,
  /// in attach order, not found to have only the base class's empty one; the
  /// frame loop walks these. Rebuilt after a component comes or goes or one
  /// more is found empty.
  struct HookList {
    uint64_t componentEpoch = 0, emptyFound = 0;
    std::vector<Component*> components;
  };
  HookList hookLists[3];
  uint64_t emptyHooksFound = 0;
  /// The list of `hook` (one of Component's kNo... flags), brought up to date.
  const std::vector<Component*>& Hooked(uint8_t hook);
  double fixedAccumulator = 0;
  bool pendingStarts = false;  ///< some enabled component has not had Start yet
  bool inStep = false;  ///< inside World::Step (waits begun between frames count from the next one)

  std::vector<std::unique_ptr<RoutineRecord>> routines;
  std::unordered_map<uint64_t, RoutineRecord*> routineById;
  int routineWalkDepth = 0;  ///< compaction waits until nobody walks the list

  std::map<uint64_t, DelayedCallRecord> delayedCalls;  ///< ids grow, so map order is creation order

  TweenRunner tweens;

  // Routines.
  RoutineHandle Start(Component& owner, std::string name, Routine routine);
  void Stop(RoutineRecord& r);
  void Resume(RoutineRecord& r);
  void Finish(RoutineRecord& r);
  void StopRoutinesOf(const Component* owner, std::string_view name = {}, bool byName = false);
  void StopAllRoutines();
  /// Resumes routines whose wait is over; `endOfFrame` picks the step-5 pass.
  void ResumeRoutines(bool endOfFrame);
  void CompactRoutines();

  // Lifecycle.
  void RefreshComponent(Component& c);
  void RefreshSubtree(SceneObject& o);
  void RunPendingStarts();
  void FlushDestroyed(bool notifySystems);

  void RunDelayedCalls();

  static uint64_t NextId();
  /// True while `w` is a constructed, not yet destroyed World (handles may outlive theirs).
  static bool IsLive(const World* w);
  static const std::vector<World*>& LiveWorlds();
};

}  // namespace pc
