// Timed routines: C++20 coroutines driven by the frame loop.
//
// A started routine is a chain: the outermost frame (owned by its record) and,
// while it co_awaits another Routine, the inner ones. Only the innermost frame
// ever waits; the record resumes it, and a finished inner frame hands control
// straight back to the one that awaited it.
#include <algorithm>
#include <exception>

#include "engine/core/world_impl.h"
#include "platform/log.h"

namespace pc {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // as the delayed calls: float time sums land a hair short

void SetWait(Routine::Handle h, RoutineWait::Kind kind, TimeMode mode, float seconds) {
  auto& p = h.promise();
  if (!p.world) return;  // never started: nothing will resume it anyway
  const Time& t = p.world->time();
  p.wait = {};
  p.wait.kind = kind;
  p.wait.mode = mode;
  // Between frames, the coming Step is already "the next frame".
  p.wait.frame = p.world->impl().inStep ? t.frameCount : t.frameCount - 1;
  double now = mode == TimeMode::Game ? t.time : t.realtime;
  p.wait.until = now + std::max(0.0f, seconds);
}
}  // namespace

// --- Routine ---

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> outer) {
  // Every routine that can co_await a Routine is itself a Routine.
  auto outerH = Handle::from_address(outer.address());
  auto& op = outerH.promise();
  auto& ip = handle_.promise();
  ip.continuation = outer;
  ip.world = op.world;
  ip.root = op.root ? op.root : outerH;
  ip.root.promise().innermost = handle_;
  return handle_;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation && !p.failed) {
    auto outer = Handle::from_address(p.continuation.address());
    p.root.promise().innermost = outer;
    return p.continuation;
  }
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    LogError(std::string("Routine stopped by an error: ") + e.what());
  } catch (...) {
    LogError("Routine stopped by an unknown error");
  }
  failed = true;
  if (root) root.promise().failed = true;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  SetWait(h, RoutineWait::Kind::Seconds, TimeMode::Game, seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  SetWait(h, RoutineWait::Kind::Seconds, TimeMode::Real, seconds);
}
void WaitUntil::await_suspend(Routine::Handle h) const {
  SetWait(h, RoutineWait::Kind::Until, TimeMode::Game, 0);
  h.promise().wait.condition = condition;
}
void NextFrame::await_suspend(Routine::Handle h) const {
  SetWait(h, RoutineWait::Kind::NextFrame, TimeMode::Game, 0);
}
void EndOfFrame::await_suspend(Routine::Handle h) const {
  SetWait(h, RoutineWait::Kind::EndOfFrame, TimeMode::Game, 0);
}

// --- Handles ---

bool RoutineHandle::IsRunning() const {
  if (!World::Impl::IsLive(world_)) return false;
  auto& byId = world_->impl().routineById;
  auto it = byId.find(id_);
  return it != byId.end() && !it->second->dead && !it->second->stopRequested;
}

void RoutineHandle::Stop() {
  if (!World::Impl::IsLive(world_)) return;
  auto& byId = world_->impl().routineById;
  auto it = byId.find(id_);
  if (it != byId.end()) world_->impl().Stop(*it->second);
}

// --- Component side ---

RoutineHandle Component::StartCoroutine(Routine routine) {
  return world().impl().Start(*this, {}, std::move(routine));
}
RoutineHandle Component::StartCoroutine(std::string_view name, Routine routine) {
  return world().impl().Start(*this, std::string(name), std::move(routine));
}
void Component::StopCoroutine(std::string_view name) { world().impl().StopRoutinesOf(this, name, true); }
void Component::StopAllCoroutines() { world().impl().StopRoutinesOf(this); }

// --- The world's side ---

RoutineHandle World::Impl::Start(Component& owner, std::string name, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!owner.IsActiveAndEnabled() || owner.gameObject().IsDestroyed()) {
    LogWarning("Routine not started: '" + owner.gameObject().Name() + "' is inactive or disabled");
    h.destroy();
    return {};
  }
  auto rec = std::make_unique<RoutineRecord>();
  rec->id = NextId();
  rec->owner = &owner;
  rec->name = std::move(name);
  rec->root = h;
  auto& p = h.promise();
  p.world = &world;
  p.root = h;
  p.innermost = h;
  RoutineRecord* r = rec.get();
  routines.push_back(std::move(rec));
  routineById[r->id] = r;

  RoutineHandle handle;
  handle.world_ = &world;
  handle.id_ = r->id;
  Resume(*r);  // up to its first wait, right now
  return handle;
}

void World::Impl::Resume(RoutineRecord& r) {
  Routine::Handle inner = r.root.promise().innermost;
  inner.promise().wait = {};
  r.running = true;
  inner.resume();
  r.running = false;
  if (r.stopRequested || r.root.done() || r.root.promise().failed) Finish(r);
}

void World::Impl::Finish(RoutineRecord& r) {
  if (r.dead) return;
  r.dead = true;
  routineById.erase(r.id);
  Routine::Handle h = std::exchange(r.root, {});
  // Destroying the outer frame destroys the awaited inner ones with it.
  if (h) h.destroy();
}

void World::Impl::Stop(RoutineRecord& r) {
  if (r.dead) return;
  if (r.running) {
    r.stopRequested = true;  // it is on the stack right now; finish when it suspends
    return;
  }
  Finish(r);
}

void World::Impl::StopRoutinesOf(const Component* owner, std::string_view name, bool byName) {
  for (size_t i = 0; i < routines.size(); ++i) {
    RoutineRecord& r = *routines[i];
    if (!r.dead && r.owner == owner && (!byName || r.name == name)) Stop(r);
  }
}

void World::Impl::StopAllRoutines() {
  for (size_t i = 0; i < routines.size(); ++i) Stop(*routines[i]);
  CompactRoutines();
}

void World::Impl::ResumeRoutines(bool endOfFrame) {
  ++routineWalkDepth;
  const Time& t = world.time();
  const size_t n = routines.size();  // started during this pass: next pass
  for (size_t i = 0; i < n; ++i) {
    RoutineRecord* r = routines[i].get();
    if (r->dead || r->stopRequested) continue;
    if (r->owner->gameObject().IsDestroyed()) {
      Stop(*r);  // going at the end of the frame; it does not get to run again
      continue;
    }
    RoutineWait& w = r->root.promise().innermost.promise().wait;
    bool ready = false;
    switch (w.kind) {
      case RoutineWait::Kind::EndOfFrame:
        ready = endOfFrame;
        break;
      case RoutineWait::Kind::NextFrame:
        ready = !endOfFrame && t.frameCount > w.frame;
        break;
      case RoutineWait::Kind::Seconds: {
        double now = w.mode == TimeMode::Game ? t.time : t.realtime;
        ready = !endOfFrame && t.frameCount > w.frame && now + kTimeEpsilon >= w.until;
        break;
      }
      case RoutineWait::Kind::Until:
        if (!endOfFrame && t.frameCount > w.frame) {
          auto cond = w.condition;  // the check may stop this very routine
          ready = !cond || cond();
          if (r->dead || r->stopRequested) ready = false;
        }
        break;
      case RoutineWait::Kind::None:
        break;
    }
    if (ready) Resume(*r);
  }
  --routineWalkDepth;
}

void World::Impl::CompactRoutines() {
  if (routineWalkDepth > 0) return;
  std::erase_if(routines, [](const std::unique_ptr<RoutineRecord>& r) { return r->dead; });
}

}  // namespace pc
