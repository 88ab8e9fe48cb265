// Tween handles, sequence building and the factories.
#include <cmath>

#include "engine/core/tween_runner.h"
#include "engine/core/world_impl.h"
#include "platform/log.h"

namespace pc {

// --- Handle ---

TweenCore* Tween::Core() const {
  // world_ may point at a world that is gone, so it is looked up in the live list before anything
  // reads through it. A tween that has ended can still be found here until the runner compacts its
  // lists, so callers check killed themselves.
  if (!World::Impl::IsLive(world_)) return nullptr;
  return world_->impl().tweens.Find(id_);
}

namespace {
/// The core a setter may change: none once the tween (or its sequence) is dead.
TweenCore* Settable(TweenCore* c) { return c && !c->Root()->killed ? c : nullptr; }
// NaN, infinities and negative times all become 0, so later arithmetic sees only finite lengths.
float SafeSeconds(float s) { return std::isfinite(s) && s > 0 ? s : 0; }
}  // namespace

Tween& Tween::SetEase(Ease ease) {
  if (auto* c = Settable(Core())) c->ease = ease;
  return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
  if (auto* c = Settable(Core())) {
    c->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    c->loopType = type;
  }
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  // The delay can change only before the start values are read. A call during the countdown begins
  // it afresh: with 0.4 of 1 second left, SetDelay(1) waits a full second again.
  if (auto* c = Settable(Core()); c && !c->Started()) {
    c->delay = SafeSeconds(seconds);
    c->delayLeft = c->delay;
  }
  return *this;
}
Tween& Tween::SetUpdate(TimeMode mode) {
  if (auto* c = Settable(Core())) c->mode = mode;
  return *this;
}
Tween& Tween::SetTarget(const void* target) {
  if (auto* c = Settable(Core())) c->target = target;
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (auto* c = Settable(Core())) c->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (auto* c = Settable(Core())) c->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto* c = Settable(Core())) c->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  // Also runs after a normal finish, right after OnComplete. Kill ignores nested tweens, so a
  // tween inside a sequence does not get this call.
  if (auto* c = Settable(Core())) c->onKill = std::move(fn);
  return *this;
}

bool Tween::IsActive() const {
  TweenCore* c = Core();
  return c && !c->Root()->killed;
}
bool Tween::IsPlaying() const {
  TweenCore* c = Core();
  return c && !c->Root()->killed && c->Root()->playing;
}
void Tween::Kill(bool complete) {
  if (TweenCore* c = Core()) world_->impl().tweens.Kill(*c, complete);
}
void Tween::Complete() { Kill(true); }
void Tween::Pause() {
  // A nested tween has no clock of its own, so only a top-level one can be paused. Advance skips a
  // paused tween before touching its delay, so the countdown stops too.
  if (TweenCore* c = Core(); c && !c->parent) c->playing = false;
}
void Tween::Play() {
  if (TweenCore* c = Core(); c && !c->parent) c->playing = true;
}
float Tween::Duration(bool includeLoops) const {
  TweenCore* c = Core();
  if (!c) return 0;
  if (!includeLoops) return c->duration;
  // Delay is not included. Three loops of 2 seconds give 6 and endless gives -1, but an endless
  // tween inside a sequence gives one loop, because LoopCount() returns 1 there.
  int n = c->LoopCount();
  return n < 0 ? -1.0f : c->duration * n;
}
float Tween::Elapsed() const {
  TweenCore* c = Core();
  return c ? static_cast<float>(c->position) : 0;
}
const void* Tween::Target() const {
  TweenCore* c = Core();
  return c ? c->target : nullptr;
}

// --- Sequences ---

Sequence MakeSequence(World& world) {
  TweenCore& c = world.impl().tweens.Create(&world);
  c.isSequence = true;
  return Sequence(&world, c.id);
}

namespace {
/// The sequence core while it can still take items (it has not started).
TweenCore* OpenSequence(TweenCore* c) {
  // The play order is built once, at the start, so an item added later would never be visited.
  if (!c || !c->isSequence || c->killed || c->Started()) {
    if (c && c->Started()) LogWarning("Sequence: cannot add to a sequence that has started");
    return nullptr;
  }
  return c;
}

bool Place(World* world, TweenCore& seq, Tween t, double at, bool setLastAppend) {
  if (!World::Impl::IsLive(world)) return false;
  TweenRunner& runner = world->impl().tweens;
  TweenCore* child = runner.Find(t.Id());
  if (!child || child == &seq || child->killed || child->parent || child->Started()) {
    LogWarning("Sequence: can only add a fresh, unstarted tween");
    return false;
  }
  // Refuses a cycle of ownership: if A already holds B, adding A to B finds A on the walk up from
  // B.
  for (TweenCore* p = &seq; p; p = p->parent)
    if (p == child) return false;
  // Only the owning pointer moves. The core keeps its address and its registered id, so handles to
  // the nested tween still work.
  auto owned = runner.Adopt(*child);
  if (!owned) return false;
  owned->parent = &seq;
  owned->delayLeft = 0;  // its delay is its place on the timeline now
  TweenCore::Item item;
  item.at = at;
  item.tween = std::move(owned);
  seq.items.push_back(std::move(item));
  if (setLastAppend) seq.lastAppendAt = at;
  seq.RecomputeDuration();
  // Works outwards from the inner sequence, because each outer length is computed from the lengths
  // already updated inside it.
  for (TweenCore* p = seq.parent; p; p = p->parent) p->RecomputeDuration();
  return true;
}
}  // namespace

Sequence& Sequence::Append(Tween t) {
  if (auto* c = OpenSequence(Core())) Place(world_, *c, t, c->duration, true);
  return *this;
}
Sequence& Sequence::Join(Tween t) {
  // Starts together with the last appended tween. Append A of 2 seconds, then B, then Join C: B
  // and C both sit at 2.
  if (auto* c = OpenSequence(Core())) Place(world_, *c, t, c->lastAppendAt, true);
  return *this;
}
Sequence& Sequence::Insert(float atSeconds, Tween t) {
  if (auto* c = OpenSequence(Core())) Place(world_, *c, t, SafeSeconds(atSeconds), false);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* c = OpenSequence(Core())) {
    // An interval has no item; it lives only in duration, which RecomputeDuration() never shrinks.
    // A Join right after it starts at the end of the gap.
    c->duration += SafeSeconds(seconds);
    c->lastAppendAt = c->duration;
  }
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  if (auto* c = OpenSequence(Core())) {
    float s = SafeSeconds(seconds);
    // Everything shifts together: items at 0 and 2 with 1 second prepended move to 1 and 3, and a
    // later Join still finds its partner.
    for (auto& item : c->items) item.at += s;
    c->lastAppendAt += s;
    c->duration += s;
  }
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto* c = OpenSequence(Core())) InsertCallback(c->duration, std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  if (auto* c = OpenSequence(Core())) {
    TweenCore::Item item;
    item.at = SafeSeconds(atSeconds);
    // RenderSpan tells a callback from a tween by whether callback is set. An empty function
    // becomes a no-op here; otherwise the item would be taken for a tween and its null pointer
    // followed.
    item.callback = fn ? std::move(fn) : [] {};
    c->items.push_back(std::move(item));
    c->RecomputeDuration();
  }
  return *this;
}

// --- Factories ---

namespace {
template <class V, class Lerp>
Tween MakeValueTween(World& world, std::function<V()> get, std::function<void(V)> set, V to, float seconds,
                     const void* target, Lerp lerp) {
  TweenCore& c = world.impl().tweens.Create(&world);
  c.duration = SafeSeconds(seconds);
  c.target = target;
  // One cell shared by both closures: capture fills it when the tween starts and apply reads it on
  // each draw. Without a getter it keeps its initial value.
  auto from = std::make_shared<V>();
  c.capture = [from, get = std::move(get)] {
    if (get) *from = get();
  };
  c.apply = [from, set = std::move(set), to, lerp](float k, int loop) {
    // loop is nonzero only for Incremental tweens, which carry on past the goal: from 0 to 10, k
    // 0.5 in the third loop (loop 2) gives 25.
    if (set) set(lerp(*from, to, k + static_cast<float>(loop)));
  };
  return Tween(&world, c.id);
}

/// A tween on a transform: stops applying once the object is gone.
template <class V, class Lerp>
Tween MakeTransformTween(Transform& t, std::function<V()> get, std::function<void(V)> set, V to, float seconds,
                         Lerp lerp) {
  Ref<SceneObject> obj = t.object().GetRef();
  // Every apply is preceded by the alive check below; the start read is not
  // (a nested tween starts before it first applies), so it checks for itself.
  auto guardedGet = [obj, get = std::move(get)]() -> V { return obj ? get() : V{}; };
  Tween tw = MakeValueTween<V>(t.object().world(), guardedGet, std::move(set), to, seconds, &t, lerp);
  // The runner asks alive before drawing: a top-level tween is killed when it says false, while a
  // nested one only stops applying and its sequence plays on.
  if (TweenCore* c = t.object().world().impl().tweens.Find(tw.Id()))
    c->alive = [obj] { return static_cast<bool>(obj); };
  return tw;
}

auto LerpF = [](float a, float b, float k) { return a + (b - a) * k; };
auto LerpV2 = [](Vec2 a, Vec2 b, float k) { return a + (b - a) * k; };
auto LerpV3 = [](Vec3 a, Vec3 b, float k) { return a + (b - a) * k; };
auto LerpC = [](Color a, Color b, float k) { return Color::Lerp(a, b, k); };
// Rotations go the shortest way; k past 1 (overshooting eases) is held at the goal.
auto SlerpQ = [](Quat a, Quat b, float k) { return Quat::Slerp(a, b, k); };
}  // namespace

Tween TweenMove(Transform& t, Vec3 to, float seconds) {
  Transform* p = &t;
  return MakeTransformTween<Vec3>(t, [p] { return p->Position(); }, [p](Vec3 v) { p->SetPosition(v); }, to, seconds,
                                  LerpV3);
}
Tween TweenLocalMove(Transform& t, Vec3 to, float seconds) {
  Transform* p = &t;
  return MakeTransformTween<Vec3>(t, [p] { return p->LocalPosition(); },
                                  [p](Vec3 v) { p->SetLocalPosition(v); }, to, seconds, LerpV3);
}

namespace {
Tween LocalMoveAxis(Transform& t, int axis, float to, float seconds) {
  Transform* p = &t;
  auto get = [p, axis] {
    Vec3 v = p->LocalPosition();
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
  };
  auto set = [p, axis](float f) {
    // Reads the vector afresh on each draw and replaces one component, so tweens on different axes
    // of the same transform can run together.
    Vec3 v = p->LocalPosition();
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = f;
    p->SetLocalPosition(v);
  };
  return MakeTransformTween<float>(t, get, set, to, seconds, LerpF);
}
}  // namespace

Tween TweenLocalMoveX(Transform& t, float to, float seconds) { return LocalMoveAxis(t, 0, to, seconds); }
Tween TweenLocalMoveY(Transform& t, float to, float seconds) { return LocalMoveAxis(t, 1, to, seconds); }
Tween TweenLocalMoveZ(Transform& t, float to, float seconds) { return LocalMoveAxis(t, 2, to, seconds); }

Tween TweenRotate(Transform& t, Vec3 eulerDeg, float seconds) {
  Transform* p = &t;
  // The angles become a single quaternion up front, so whole turns are lost: 360 degrees is the
  // same orientation as 0, and 270 the same as -90.
  return MakeTransformTween<Quat>(t, [p] { return p->Rotation(); }, [p](Quat q) { p->SetRotation(q); },
                                  Quat::Euler(eulerDeg), seconds, SlerpQ);
}
Tween TweenLocalRotate(Transform& t, Vec3 eulerDeg, float seconds) {
  Transform* p = &t;
  return MakeTransformTween<Quat>(t, [p] { return p->LocalRotation(); },
                                  [p](Quat q) { p->SetLocalRotation(q); }, Quat::Euler(eulerDeg), seconds, SlerpQ);
}

Tween TweenLookAt(Transform& t, Vec3 worldPoint, float seconds) {
  Transform* p = &t;
  Ref<SceneObject> obj = t.object().GetRef();
  // The goal depends on where the object is when the tween starts.
  auto goal = std::make_shared<Quat>();
  auto from = std::make_shared<Quat>();
  TweenCore& c = t.object().world().impl().tweens.Create(&t.object().world());
  c.duration = SafeSeconds(seconds);
  c.target = &t;
  c.alive = [obj] { return static_cast<bool>(obj); };
  c.capture = [p, obj, goal, from, worldPoint] {
    if (!obj) return;
    *from = p->Rotation();
    // A point less than about 0.000001 units away gives no usable direction. The goal is then the
    // start rotation, and the tween runs its time without turning.
    Vec3 dir = worldPoint - p->Position();
    *goal = dir.LengthSquared() > 1e-12f ? Quat::LookRotation(dir) : *from;
  };
  c.apply = [p, obj, goal, from](float k, int) {
    if (obj) p->SetRotation(Quat::Slerp(*from, *goal, k));
  };
  return Tween(&t.object().world(), c.id);
}

Tween TweenScale(Transform& t, Vec3 to, float seconds) {
  Transform* p = &t;
  return MakeTransformTween<Vec3>(t, [p] { return p->LocalScale(); }, [p](Vec3 v) { p->SetLocalScale(v); }, to,
                                  seconds, LerpV3);
}
Tween TweenScale(Transform& t, float to, float seconds) { return TweenScale(t, Vec3{to, to, to}, seconds); }

Tween TweenTo(World& world, std::function<float()> get, std::function<void(float)> set, float to, float seconds,
              const void* target) {
  // No alive test is installed here, so what get and set reach must last as long as the tween.
  // Passing an object, its transform or a component as target ends the tween when FlushDestroyed
  // removes it.
  return MakeValueTween<float>(world, std::move(get), std::move(set), to, seconds, target, LerpF);
}
Tween TweenTo(World& world, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float seconds,
              const void* target) {
  return MakeValueTween<Vec2>(world, std::move(get), std::move(set), to, seconds, target, LerpV2);
}
Tween TweenTo(World& world, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float seconds,
              const void* target) {
  return MakeValueTween<Vec3>(world, std::move(get), std::move(set), to, seconds, target, LerpV3);
}
Tween TweenTo(World& world, std::function<Color()> get, std::function<void(Color)> set, Color to, float seconds,
              const void* target) {
  return MakeValueTween<Color>(world, std::move(get), std::move(set), to, seconds, target, LerpC);
}

Tween TweenValue(World& world, float from, float to, float seconds, std::function<void(float)> onValue,
                 const void* target) {
  return MakeValueTween<float>(world, [from] { return from; }, std::move(onValue), to, seconds, target, LerpF);
}

Tween TweenInt(World& world, int32_t from, int32_t to, float seconds, std::function<void(int32_t)> onValue,
               const void* target) {
  auto set = [onValue = std::move(onValue)](float v) {
    // Rounds to the nearest integer, halves away from zero: 1.5 is reported as 2. The same integer
    // may be reported on many frames in a row.
    if (onValue) onValue(static_cast<int32_t>(std::lround(v)));
  };
  return MakeValueTween<float>(world, [from] { return static_cast<float>(from); }, set, static_cast<float>(to),
                               seconds, target, LerpF);
}

// --- By target ---

int KillTweens(const void* target, bool complete) {
  int count = 0;
  // Copy: a completion may create or destroy a world.
  auto worlds = World::Impl::LiveWorlds();
  // A world in the copy may have been destroyed by a callback from an earlier one, so each is
  // checked again.
  for (World* w : worlds)
    if (World::Impl::IsLive(w)) count += w->impl().tweens.KillTarget(target, complete);
  return count;
}

int CountTweens(const void* target) {
  int count = 0;
  for (World* w : World::Impl::LiveWorlds()) count += w->impl().tweens.CountTarget(target);
  return count;
}

}  // namespace pc
