// Playing tweens and sequences: positions, loops, nested timelines.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/tween_runner.h"
#include "engine/core/world_impl.h"

namespace pc {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

void Call(const std::function<void()>& fn) {
  if (fn) fn();
}
}  // namespace

// --- TweenCore ---

double TweenCore::TotalLength() const {
  int n = LoopCount();
  return n < 0 ? kInf : static_cast<double>(duration) * n;
}

double TweenCore::SlotLength() const {
  int n = loops < 0 ? 1 : (loops == 0 ? 1 : loops);
  return delay + static_cast<double>(duration) * n;
}

TweenCore* TweenCore::Root() {
  TweenCore* c = this;
  while (c->parent) c = c->parent;
  return c;
}

void TweenCore::EnsureStarted() {
  if (!captured) {
    captured = true;
    if (isSequence) {
      order.resize(items.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      // Equal starts keep the order in which they were added: starts of 2, 0, 0 give the order 1,
      // 2, 0.
      std::stable_sort(order.begin(), order.end(),
                       [&](size_t a, size_t b) { return items[a].Start() < items[b].Start(); });
    } else if (capture && !targetGone) {
      capture();
    }
  }
  if (!startFired) {
    // Marked before the call, so an onStart that completes its own tween does not fire again from
    // Kill.
    startFired = true;
    Call(onStart);
  }
}

void TweenCore::RecomputeDuration() {
  double end = duration;
  for (auto& it : items) end = std::max(end, it.at + (it.tween ? it.tween->SlotLength() : 0.0));
  duration = static_cast<float>(end);
}

// A leaf tween draws pos alone and has no use for prev. A sequence walks the whole stretch from
// prev to pos, loop by loop, so callbacks passed on the way still run.
bool TweenCore::Render(double prev, double pos) {
  rendering = true;
  // Clears the flag on every return path. While it is set, Kill does not render again, so a
  // callback may complete its own tween without re-entering Render.
  struct Done {
    TweenCore* c;
    ~Done() { c->rendering = false; }
  } done{this};

  if (!targetGone && alive && !alive()) targetGone = true;
  const double D = duration;
  const int n = LoopCount();
  const double total = TotalLength();
  pos = std::clamp(pos, 0.0, total);
  prev = std::clamp(prev, 0.0, total);

  if (!isSequence) {
    if (targetGone || !apply) return !RootKilled();
    int loop = 0;
    float k = 1;
    if (D > 0) {
      double i = std::floor(pos / D);
      // The exact end belongs to the last loop, not to a new one: with D 2 and 3 loops, pos 6
      // gives floor 3, pulled back to 2, and t becomes 2, the full length.
      if (n > 0 && i > n - 1) i = n - 1;
      loop = static_cast<int>(i);
      double t = std::clamp(pos - i * D, 0.0, D);
      // Mirrors time before easing, so the way back retraces the same values: with D 2, pos 3.5
      // gives t 1.5, mirrored to 0.5.
      if (loopType == LoopType::Yoyo && (loop & 1)) t = D - t;
      k = EaseValue(ease, static_cast<float>(t / D));
    }
    apply(k, loopType == LoopType::Incremental ? loop : 0);
    rendered = true;
    Call(onUpdate);
    return !RootKilled();
  }

  // Sequence.
  if (D <= 0) {
    // Only callbacks and instant tweens: everything happens on the first pass.
    if (rendered) return !RootKilled();
    rendered = true;
    EnterLoop(0);
    if (!RenderSpan(0, 0)) return false;
    Call(onUpdate);
    return !RootKilled();
  }
  // The first draw is let through even without movement, so items at time 0 still run.
  if (pos == prev && rendered) return !RootKilled();
  rendered = true;

  const bool forward = pos >= prev;
  double cur = prev;
  for (int guard = 0; guard < 100000; ++guard) {
    double iD;
    if (forward) {
      iD = std::floor(cur / D);
      if (n > 0 && iD > n - 1) iD = n - 1;
    } else {
      // Going backwards, a boundary belongs to the loop before it: with D 2, cur 4 gives loop 1,
      // where the forward branch gives 2.
      iD = std::max(0.0, std::ceil(cur / D) - 1);
    }
    int loop = static_cast<int>(iD);
    // Cuts the step at loop boundaries: with D 2, going from 1.5 to 4.5 is drawn as 1.5 to 2, 2 to
    // 4 and 4 to 4.5, in loops 0, 1 and 2.
    double next = forward ? std::min(pos, (iD + 1) * D) : std::max(pos, iD * D);
    if (loop != currentLoop) EnterLoop(loop);
    auto path = [&](double p) {
      double l = std::clamp(p - iD * D, 0.0, D);
      return (loopType == LoopType::Yoyo && (loop & 1)) ? D - l : l;
    };
    if (!RenderSpan(path(cur), path(next))) return false;
    cur = next;
    if (cur == pos) break;
  }
  Call(onUpdate);
  return !RootKilled();
}

void TweenCore::EnterLoop(int loop) {
  const bool backwards = loopType == LoopType::Yoyo && (loop & 1);
  const double D = duration;
  if (loopType != LoopType::Yoyo && loop > 0) {
    // Restart: put every nested tween back to its start, earliest last so it wins.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      auto& item = items[*it];
      // Start values are not read again, so each loop replays the same motion. A tween not yet
      // captured has drawn nothing and is left alone.
      if (item.tween && item.tween->captured) item.tween->Render(item.tween->TotalLength(), 0);
    }
  }
  currentLoop = loop;
  for (auto& item : items) {
    item.fired = false;
    // At a yo-yo turn the callback sitting on the turning point already ran.
    if (item.callback && loopType == LoopType::Yoyo && loop > 0) {
      // In a yo-yo of length 3, a callback at 3 runs at the end of loop 0; marking it here stops
      // loop 1 from running it again at once.
      if (backwards && item.at >= D) item.fired = true;
      if (!backwards && item.at <= 0) item.fired = true;
    }
  }
}

bool TweenCore::RenderSpan(double sa, double sb) {
  const bool forward = sb >= sa;
  const double lo = std::min(sa, sb), hi = std::max(sa, sb);
  auto visit = [&](Item& item) -> bool {
    if (item.callback) {
      // sa is not tested; fired is what holds a callback to one run per loop, also when two spans
      // share its time as a boundary.
      bool reached = forward ? item.at <= sb : item.at >= sb;
      if (reached && !item.fired) {
        item.fired = true;
        item.callback();
      }
      return !RootKilled();
    }
    TweenCore& child = *item.tween;
    double cs = item.Start();
    double len = child.TotalLength();
    double ce = cs + len;
    // Touching ends count, so a tween still gets its final draw and one of zero length is not
    // skipped.
    if (hi < cs || lo > ce) return true;  // this span does not touch it
    // Started only when reached, after earlier items have drawn, so a second move reads its start
    // where the first one ended.
    child.EnsureStarted();
    if (RootKilled()) return false;
    double c0 = std::clamp(sa - cs, 0.0, len), c1 = std::clamp(sb - cs, 0.0, len);
    if (!child.Render(c0, c1)) return false;
    if (forward && c1 >= len && !item.fired) {
      item.fired = true;
      Call(child.onComplete);
    }
    return !RootKilled();
  };
  if (forward) {
    for (size_t i : order)
      if (!visit(items[i])) return false;
  } else {
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if (!visit(items[*it])) return false;
  }
  return !RootKilled();
}

// --- TweenRunner ---

TweenRunner::~TweenRunner() = default;

TweenCore& TweenRunner::Create(World* world) {
  auto core = std::make_unique<TweenCore>();
  core->id = World::Impl::NextId();
  core->world = world;
  TweenCore& ref = *core;
  Register(ref);
  // Created during a pass: joins after it, so it first moves next frame.
  (walking_ > 0 ? added_ : active_).push_back(std::move(core));
  return ref;
}

TweenCore* TweenRunner::Find(uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

// The slot is left null instead of erased, so that indices in a running Advance stay valid.
std::unique_ptr<TweenCore> TweenRunner::Adopt(TweenCore& child) {
  for (auto* list : {&active_, &added_})
    for (auto& up : *list)
      if (up.get() == &child) return std::move(up);  // the empty slot is swept later
  return nullptr;
}

void TweenRunner::Unregister(const TweenCore& core) {
  byId_.erase(core.id);
  // byId_ holds raw pointers to nested cores too, and those are freed together with their owner.
  for (auto& item : core.items)
    if (item.tween) Unregister(*item.tween);
}

void TweenRunner::Kill(TweenCore& core, bool complete) {
  if (core.killed || core.parent) return;  // nested tweens live and die with their sequence
  if (complete) {
    core.EnsureStarted();
    if (!core.killed) {
      double end = core.TotalLength();
      if (!std::isfinite(end)) {
        // Endless: finish at the end of a forward pass.
        double D = core.duration;
        double i = D > 0 ? std::floor(core.position / D) + 1 : 1;
        // An even pass count of a yo-yo ends back at the start: with D 2, position 3 gives i 2 and
        // an end at 4, so i becomes 3 and the end 6.
        if (core.loopType == LoopType::Yoyo && (static_cast<int64_t>(i) & 1) == 0) i += 1;
        end = i * D;
      }
      if (!core.rendering) {
        double from = core.position;
        core.position = end;
        core.Render(from, end);
      }
      if (!core.killed) Call(core.onComplete);
    }
  }
  if (core.killed) return;
  // Set before onKill, so a Kill from inside it returns at once and onKill runs once. The memory
  // stays until Compact().
  core.killed = true;
  Call(core.onKill);
}

void TweenRunner::Advance(float gameDt, float realDt) {
  // While this is above 0, Compact() does nothing and Create() fills added_, so the indices below
  // stay valid.
  ++walking_;
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenCore* c = active_[i].get();
    if (!c || c->killed || !c->playing) continue;
    double dt = c->mode == TimeMode::Game ? gameDt : realDt;
    if (c->delayLeft > 0) {
      c->delayLeft -= dt;
      if (c->delayLeft > 0) continue;
      // Time beyond the delay is not lost: 0.010 left and a step of 0.016 leave 0.006 for the
      // tween itself.
      dt = -c->delayLeft;
      c->delayLeft = 0;
    }
    if (c->alive && !c->alive()) {
      Kill(*c, false);
      continue;
    }
    c->EnsureStarted();
    if (c->killed) continue;
    double prev = c->position;
    double total = c->TotalLength();
    // Frame deltas are floats: 100 steps of 0.01 fall a hair short of 1.
    c->position = prev + dt >= total - 1e-6 ? total : prev + dt;
    if (!c->Render(prev, c->position) || c->killed) continue;
    if (c->position >= total) {
      Call(c->onComplete);
      Kill(*c, false);
    }
  }
  --walking_;
  Compact();
}

void TweenRunner::Compact() {
  if (walking_ > 0) return;
  std::erase_if(active_, [&](std::unique_ptr<TweenCore>& c) {
    if (!c) return true;
    if (!c->killed) return false;
    Unregister(*c);
    return true;
  });
  for (auto& c : added_)
    if (c) active_.push_back(std::move(c));
  added_.clear();
}

void TweenRunner::KillAll() {
  ++walking_;
  for (auto* list : {&active_, &added_})
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i]) Kill(*(*list)[i], false);
  --walking_;
  Compact();
  // Whatever OnKill created dies quietly with the world.
  for (auto* list : {&active_, &added_}) {
    for (auto& c : *list)
      if (c) Unregister(*c);
    list->clear();
  }
}

namespace {
void MarkNestedGone(TweenCore& core, const void* target) {
  for (auto& item : core.items)
    if (item.tween) {
      if (item.tween->target == target) item.tween->targetGone = true;
      MarkNestedGone(*item.tween, target);
    }
}
}  // namespace

int TweenRunner::KillTarget(const void* target, bool complete) {
  // Tweens without a target hold null, and a null search must not match them all.
  if (!target) return 0;
  int count = 0;
  ++walking_;
  for (auto* list : {&active_, &added_})
    for (size_t i = 0; i < list->size(); ++i) {
      // Walked by index with the size read again each time, since callbacks may add tweens. New
      // ones for the same target land in added_ and are killed in the same call.
      TweenCore* c = (*list)[i].get();
      if (!c || c->killed) continue;
      if (c->target == target) {
        Kill(*c, complete);
        ++count;
      }
    }
  --walking_;
  Compact();
  return count;
}

void TweenRunner::TargetDestroyed(const void* target) {
  if (!target) return;
  // OnKill still runs here, but OnComplete does not.
  KillTarget(target, false);
  for (auto* list : {&active_, &added_})
    for (auto& c : *list)
      if (c && !c->killed) MarkNestedGone(*c, target);
}

int TweenRunner::CountTarget(const void* target) const {
  if (!target) return 0;
  int count = 0;
  for (auto* list : {&active_, &added_})
    for (auto& c : *list)
      if (c && !c->killed && c->target == target) ++count;
  return count;
}

}  // namespace pc
