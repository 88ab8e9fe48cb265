#pragma once
// Scene objects, components, transforms, layers, tags, the frame loop, time,
// timed routines (C++20 coroutines) and delayed calls.
//
// Rules of use:
// - Everything runs on one thread, the frame loop's. No locks anywhere.
// - The World owns every SceneObject and Component. Game code holds raw
//   pointers only for the length of a call; anything kept across frames is a
//   Ref<T>, which reads null once its target is destroyed.
// - Destroy() takes effect at the end of the frame, children included.
// - Frame order (World::Step):
//     1 platform events (systems' PollEvents: window, pointer, keys, app)
//     2 fixed steps: while the accumulated scaled time holds a fixed step
//       (at most kMaxFixedStepsPerFrame): FixedUpdate of every component,
//       then systems' FixedStep (physics), then contact callbacks
//     3 Start (first frame of a component), then Update. A component's
//       Start also runs before its first FixedUpdate, so step 2 never sees an
//       unstarted component.
//     4 routines waiting for the next frame or for seconds, delayed calls,
//       tweens (game-time ones scaled, real-time ones not)
//     5 LateUpdate, systems' Render, routines waiting for the end of frame,
//       then pending destroys
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace pc {

class World;
class SceneObject;
class Component;
struct Services;

// --- Time ---

/// Which clock a delay, routine wait or tween runs on.
enum class TimeMode { Game, Real };

/// Read-only view of the frame's clocks. Seconds throughout.
struct Time {
  double time = 0;              ///< game time since start (scaled)
  double realtime = 0;          ///< real time since start (unscaled)
  float deltaTime = 0;          ///< this frame's game delta (scaled); inside FixedUpdate: fixedDeltaTime
  float unscaledDeltaTime = 0;  ///< this frame's real delta
  float timeScale = 1;          ///< global time scale; slow motion sets 0.1
  bool paused = false;          ///< game time stands still (World::SetGameTimePaused)
  float fixedDeltaTime = 0.02f; ///< game seconds per fixed step; slow motion sets 0.002
  int64_t frameCount = 0;       ///< frames completed before this one
  int targetFrameRate = 60;
  /// Real seconds from the program's launch until its world was made (the
  /// window's start-up; 0 headless and wherever unknown).
  double launchLead = 0;
};

// --- Layers and tags ---

/// Render layers by number (0..31) and name. Built-in: 0 "Default", 5 "UI".
/// The game adds its own names ("Preview") with Layers::Define.
namespace Layers {
constexpr int kDefault = 0;
constexpr int kUI = 5;
/// Number of the named layer, or -1 when no layer has that name.
int NameToLayer(std::string_view name);
/// Name of a layer number; empty when unnamed.
std::string LayerToName(int layer);
/// Gives `layer` (0..31) the name `name`; returns the layer.
int Define(int layer, std::string_view name);
}  // namespace Layers

// --- Transform ---

/// Position, rotation and scale of a scene object relative to its parent.
/// World-space reads walk up the parents; cheap for the shallow trees we build.
class Transform {
 public:
  SceneObject& object() const { return *object_; }

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
  Vec3 LossyScale() const;

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }
  /// Turns so that forward points at `target` (world position).
  void LookAt(Vec3 target, Vec3 up = Vec3::Up());

  Mat4 LocalToWorld() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* Parent() const { return parent_; }
  /// Re-parents; with worldPositionStays the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* Child(int i) const { return children_.at(i); }
  const std::vector<Transform*>& Children() const { return children_; }
  /// Child by name, or by a path of names separated by '/' ("Coins/CoinsTxt").
  /// Inactive children are found too. nullptr when absent.
  Transform* Find(std::string_view path) const;
  /// Position among the parent's children (draw order for UI).
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  /// Bumped whenever this transform or a parent moves; lets caches (UI layout,
  /// render batches) skip work.
  uint64_t Version() const;

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object_ = nullptr;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  uint64_t version_ = 0;
  /// The world matrix and its inverse as last worked out, for the Version()
  /// they were worked out at: asked again before anything in the chain moved,
  /// they are the very same numbers (made on first use; most transforms never ask).
  struct WorldCache {
    uint64_t version = 0;
    bool hasInverse = false;
    Mat4 world, inverse;
  };
  mutable std::unique_ptr<WorldCache> cache_;
  WorldCache& CachedWorld() const;
  void Touch();
};

// --- Scene objects ---

/// A named node of the scene tree: a transform plus components.
class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself and every parent active.
  bool ActiveInHierarchy() const;
  /// Activating runs OnEnable (and Awake the first time) of enabled components
  /// below that become active; deactivating runs OnDisable and stops their routines.
  void SetActive(bool active);
  /// True once Destroy was called (the object still exists until the frame ends).
  bool IsDestroyed() const { return destroyed_; }

  Ref<SceneObject> GetRef() const { return {const_cast<SceneObject*>(this), token_}; }

  /// Adds a component; Awake and OnEnable run at once when the object is active.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  /// First component of type T on this object, or nullptr.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  /// First T on this object or below, depth first. Inactive objects are
  /// searched only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
      if (!found) found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  /// Every T on this object and below, depth first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
      for (auto& c : o.components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      return true;
    });
    return out;
  }
  /// First T on this object or a parent, nearest first.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
      if (auto* c = t->object().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class World;
  friend class Component;
  SceneObject(World& world, std::string name);
  void Attach(std::unique_ptr<Component> c);
  /// visit returns false to stop the walk.
  void VisitDepthFirst(bool includeInactive, const std::function<bool(const SceneObject&)>& visit) const;

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = Layers::kDefault;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

// --- Timed routines ---

/// A timed routine: a C++20 coroutine that returns Routine and co_awaits the
/// waits below. Started by a component (StartCoroutine), it advances on the
/// frame loop and stops when the component is disabled or destroyed.
///
///   Routine SwitchCamera(CameraView view, float delay) {
///     co_await WaitForSeconds(delay);
///     ...
///   }
///
/// Lifetime: a routine's parameters are copied into it, but a lambda's
/// captures are not; a capturing lambda coroutine reads a dead closure after
/// its first wait. Use member functions or captureless lambdas taking
/// parameters. A member routine started on another component must not outlive
/// its own object.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  /// A routine may co_await another: the inner one runs to its end first.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  /// Runs the inner routine at once (symmetric transfer) up to its first wait.
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> outer);
  void await_resume() const noexcept {}

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_{};
};

/// What a routine is waiting for. Filled by the awaitables, read by the loop.
struct RoutineWait {
  enum class Kind { None, NextFrame, EndOfFrame, Seconds, Until } kind = Kind::None;
  TimeMode mode = TimeMode::Game;
  double until = 0;                ///< clock value (game or real) to resume at
  int64_t frame = 0;               ///< frame in which the wait began; seconds and next-frame waits never resume in it
  std::function<bool()> condition; ///< for Until
};

struct Routine::promise_type {
  RoutineWait wait;
  std::coroutine_handle<> continuation;   ///< outer routine waiting on this one
  std::coroutine_handle<promise_type> innermost;  ///< set on the outermost
  std::coroutine_handle<promise_type> root;       ///< the outermost routine (self when outermost)
  World* world = nullptr;
  bool failed = false;                            ///< threw; the whole chain stops
  Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();
};

/// Waits `seconds` of game time (stretched by the time scale). 0 waits a frame.
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
/// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
/// Re-checks `condition` once per frame (step 4) and resumes when it holds.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
/// Resumes in the next frame's step 4.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
/// Resumes after this frame has rendered.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Identifies a started routine so that it can be stopped or tested.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  void Stop();
 private:
  friend class World;
  friend class Component;
  World* world_ = nullptr;
  uint64_t id_ = 0;
};

// --- Delayed calls ---

/// A callback run once after a delay. The handle may outlive the call.
class DelayedCallHandle {
 public:
  DelayedCallHandle() = default;
  /// True until the call has run or been killed.
  bool IsActive() const;
  /// Cancels the call if it has not run yet. Safe on a stale or empty handle.
  void Kill();
 private:
  friend class World;
  World* world_ = nullptr;
  uint64_t id_ = 0;
};

// --- Input ---

/// Pointer (mouse or primary touch) and keys, as of this frame. Positions are
/// screen pixels with the origin at the bottom left (as viewports count them).
struct PointerState {
  Vec2 position{};
  bool pressed = false;       ///< held now
  bool wentDown = false;      ///< went down during this frame
  bool wentUp = false;        ///< came up during this frame
};

class Input {
 public:
  const PointerState& Pointer() const { return pointer_; }
  /// The primary pointer went down during this frame.
  bool PointerWentDown() const { return pointer_.wentDown; }
  /// Key went down this frame; names as SDL's ("Space", "Escape", "F11", "Return", "Tab").
  bool KeyWentDown(std::string_view key) const;
  /// Key came up this frame.
  bool KeyWentUp(std::string_view key) const;
  /// A Shift key is held now (Shift+Tab steps the focus backwards).
  bool ShiftHeld() const { return shift_; }

  // Fed by the platform (SDL events, the script runner, tests).
  void PointerDown(Vec2 screenPos);
  void PointerMove(Vec2 screenPos);
  void PointerUp(Vec2 screenPos);
  void KeyDown(std::string key);
  void KeyUp(std::string key);
  /// Held state, not an edge: stays until set again.
  void SetShiftHeld(bool held) { shift_ = held; }
  /// Clears the per-frame edges; the loop calls it at the end of each frame.
  void EndFrame();

 private:
  PointerState pointer_;
  std::vector<std::string> keysDown_, keysUp_;
  bool shift_ = false;
};

/// Size of what is presented, in pixels (the GL drawable on HiDPI).
struct ScreenInfo {
  int width = 540;
  int height = 960;
  float dpiScale = 1;
};

// --- Components ---

/// Base of every behaviour. Override what you need; all hooks default to nothing.
/// Hook order per object: Awake (once, when first active), OnEnable, Start
/// (once, before its first Update), then Update/FixedUpdate/LateUpdate each
/// frame while active and enabled; OnDisable when deactivated; OnDestroy once,
/// at the end of the frame of Destroy (only for components that ever woke: an
/// object that was never active gets none). Objects pending destruction get no
/// more Update, routine steps or app notifications.
class Component {
 public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& gameObject() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  World& world() const { return object_->world(); }
  const Time& time() const;
  Services& services() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return enabled_ && object_->ActiveInHierarchy(); }
  Ref<Component> GetRef() const { return {const_cast<Component*>(this), token_}; }
  template <class T>
  Ref<T> RefAs() const { return {dynamic_cast<T*>(const_cast<Component*>(this)), token_}; }

  template <class T> T* GetComponent() const { return object_->GetComponent<T>(); }
  template <class T> T* GetComponentInChildren(bool inactive = false) const { return object_->GetComponentInChildren<T>(inactive); }
  template <class T> T* GetComponentInParent() const { return object_->GetComponentInParent<T>(); }

  /// Starts a timed routine owned by this component. It first runs at once, up
  /// to its first wait. Stopped when the component is disabled or destroyed.
  /// On an inactive or disabled component nothing starts (logged) and the
  /// handle is empty. A routine may stop itself or deactivate its own object;
  /// it then ends at its next wait.
  RoutineHandle StartCoroutine(Routine routine);
  /// Same, remembered under `name` so StopCoroutine(name) can find it.
  RoutineHandle StartCoroutine(std::string_view name, Routine routine);
  void StopCoroutine(std::string_view name);
  void StopCoroutine(RoutineHandle handle) { handle.Stop(); }
  void StopAllCoroutines();

  // Lifecycle hooks. The per-frame ones of this class do nothing but note
  // that the component has none, and the frame loop stops calling them; an
  // override never calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { NoteEmptyHook(kNoUpdate); }
  virtual void FixedUpdate() { NoteEmptyHook(kNoFixedUpdate); }
  virtual void LateUpdate() { NoteEmptyHook(kNoLateUpdate); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // App lifecycle, delivered to every active component.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  Component() = default;

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;
  enum : uint8_t { kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4 };
  uint8_t noHooks_ = 0;  ///< per-frame hooks found to be this class's empty ones
  void NoteEmptyHook(uint8_t hook);
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

// --- Systems ---

/// An engine service that joins the frame loop (physics, renderer, window,
/// audio, UI). Registered with World::AddSystem; called in registration order.
class System {
 public:
  virtual ~System() = default;
  virtual void PollEvents(World&) {}            ///< step 1
  virtual void FixedStep(World&, float /*dt*/) {}  ///< step 2, after FixedUpdate
  virtual void AfterFixedStep(World&) {}        ///< step 2, contact callbacks
  virtual void Update(World&) {}                ///< step 4, after tweens
  virtual void Render(World&) {}                ///< step 5
  virtual void OnObjectDestroyed(World&, SceneObject&) {}
};

// --- The world: scene plus frame loop ---

class World {
 public:
  static constexpr int kMaxFixedStepsPerFrame = 8;

  explicit World(Services& services);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Services& services() const { return *services_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  ScreenInfo& screen() { return screen_; }
  const ScreenInfo& screen() const { return screen_; }

  // Time control.
  void SetTimeScale(float scale);
  void SetFixedDeltaTime(float seconds);
  void SetTargetFrameRate(int fps);
  /// time().launchLead: seconds, bounded to [0, 60]; anything else is 0.
  void SetLaunchLead(double seconds);
  /// Stops game time (a pause popup) from the next frame on, or lets it run
  /// again: while paused, deltaTime is 0, no fixed steps run, and game-time
  /// tweens, routines and delayed calls wait; real time and real-time ones go
  /// on. The time scale keeps its value underneath (slow motion may end while
  /// paused and game time still stands).
  void SetGameTimePaused(bool paused) { time_.paused = paused; }

  /// Runs one frame of `realDeltaSeconds` of real time (headless: 1/60).
  void Step(float realDeltaSeconds);

  // Scene objects.
  /// New active object at the origin, under `parent` (or at the root).
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// Marks the object and its children; they go at the end of the frame
  /// (OnDisable, OnDestroy, routines stopped). Destroying twice is harmless.
  void Destroy(SceneObject& object);
  /// First active object with the tag, or nullptr.
  SceneObject* FindWithTag(std::string_view tag) const;
  /// Every active object with the tag, in creation order.
  std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
  /// First object (active or not) with this name, in creation order.
  SceneObject* FindObject(std::string_view name) const;
  /// First live object with this name that `accept` takes, in creation order,
  /// or nullptr; walks the objects in place (no copy of the list).
  SceneObject* FindObject(std::string_view name, bool (*accept)(const SceneObject&)) const;
  /// Every component of type T in the scene (active ones unless told).
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    const auto& all = ComponentsOfType(typeid(T), [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
    out.reserve(all.size());
    for (Component* c : all) {
      const SceneObject& o = c->gameObject();
      if (o.IsDestroyed() || (!includeInactive && !o.ActiveInHierarchy())) continue;
      out.push_back(static_cast<T*>(c));  // the list holds only T's
    }
    return out;
  }
  /// Every live object, in creation order.
  std::vector<SceneObject*> Objects() const;

  // Delayed calls.
  /// Runs `fn` once after `seconds` (of game or real time). 0 runs at the
  /// next update (step 4 of the next frame, or of this one if not reached yet).
  DelayedCallHandle DelayedCall(float seconds, std::function<void()> fn, TimeMode mode = TimeMode::Game);

  // Systems.
  void AddSystem(System* system);
  void RemoveSystem(System* system);
  template <class T>
  T* FindSystem() const {
    for (auto* s : systems_)
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }

  // App lifecycle, called by the platform.
  /// Tells every active component the app is paused (or back). While paused,
  /// frames still run and draw but no time passes: game and real time,
  /// physics, routines, tweens and delayed calls all stand still.
  void NotifyPause(bool paused);
  bool AppPaused() const { return appPaused_; }
  void NotifyFocus(bool focused);
  void NotifyQuit();
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  /// Engine-internal state (routines, delayed calls, tweens).
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend class SceneObject;
  friend class Component;
  friend class RoutineHandle;
  friend class DelayedCallHandle;
  /// Every component that `matches` accepts, destroyed-pending and inactive
  /// ones too, in object creation order then attach order. Kept per type and
  /// rebuilt only after components come or go, so per-frame finds skip the
  /// walk over every object.
  const std::vector<Component*>& ComponentsOfType(std::type_index type, bool (*matches)(const Component*)) const;
  Services* services_;
  Time time_;
  Input input_;
  ScreenInfo screen_;
  std::vector<System*> systems_;
  bool quitRequested_ = false;
  bool appPaused_ = false;
  std::unique_ptr<Impl> impl_;
};

// Inline here, where World is complete: components read the clock every frame.
inline const Time& Component::time() const { return object_->world().time(); }
inline Services& Component::services() const { return object_->world().services(); }

}  // namespace pc
