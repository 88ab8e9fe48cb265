// The frame loop and the scene's object list.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/world_impl.h"
#include "platform/log.h"

namespace pc {

namespace {
// Handles (delayed calls, routines, tweens) may outlive their World, so they
// check here before touching it. Ids are unique across worlds, so a new World
// at a recycled address never answers for an old handle.
std::vector<World*>& LiveWorldList() {
  static std::vector<World*> worlds;
  return worlds;
}
// Starts at 1, so an id of 0, the default in TweenCore, is never given out. Tweens and delayed
// calls draw from the same counter.
uint64_t g_nextId = 1;
// A float clock summed frame by frame lands a hair short of exact sums
// (180 × 1/600 ≠ 0.3); waits accept that much early.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

uint64_t World::Impl::NextId() { return g_nextId++; }

bool World::Impl::IsLive(const World* w) {
  if (!w) return false;
  auto& list = LiveWorldList();
  // Compares addresses without reading through w, so it can be asked about a world that is gone.
  return std::find(list.begin(), list.end(), w) != list.end();
}

// This is the list itself, not a copy. It changes as worlds come and go, so a loop that runs
// callbacks must copy it first.
const std::vector<World*>& World::Impl::LiveWorlds() { return LiveWorldList(); }

World::World(Services& services) : services_(&services), impl_(std::make_unique<Impl>(*this)) {
  LiveWorldList().push_back(this);
}

World::~World() {
  // Systems usually die before the world; they get no more calls.
  systems_.clear();
  for (auto& o : impl_->objects)
    if (!o->destroyed_) Destroy(*o);
  // OnDisable and OnDestroy run in here, while routines, tweens and delayed calls still exist for
  // them to use.
  impl_->FlushDestroyed(false);
  impl_->StopAllRoutines();
  impl_->tweens.KillAll();
  impl_->delayedCalls.clear();
  // Left to the end so that handles used in callbacks during the teardown still find this world
  // live.
  auto& list = LiveWorldList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void World::SetTimeScale(float scale) {
  // 0 is allowed and stops game time while real time runs on. A refused value leaves the old scale
  // in place.
  if (!std::isfinite(scale) || scale < 0) {
    LogWarning("World: ignoring bad time scale");
    return;
  }
  time_.timeScale = scale;
}

void World::SetFixedDeltaTime(float seconds) {
  // Zero must be refused: Step subtracts this value from the accumulator once per fixed step and
  // uses it as the divisor in fmod.
  if (!std::isfinite(seconds) || seconds <= 0) {
    LogWarning("World: ignoring bad fixed step");
    return;
  }
  time_.fixedDeltaTime = seconds;
}

void World::SetTargetFrameRate(int fps) { time_.targetFrameRate = fps; }

void World::SetLaunchLead(double seconds) {
  // Values out of range become 0 and are not clamped: 60 is kept, 61 turns into 0.
  time_.launchLead = std::isfinite(seconds) && seconds > 0 && seconds <= 60 ? seconds : 0;
}

void World::Step(float realDeltaSeconds) {
  if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0) realDeltaSeconds = 0;
  if (appPaused_) realDeltaSeconds = 0;  // the frame still runs and draws; nothing moves
  Impl& im = *impl_;
  im.inStep = true;

  const Time before = time_;
  time_.unscaledDeltaTime = realDeltaSeconds;
  // paused stops game time only, so real-time waits and tweens go on; appPaused_ above stops both
  // clocks.
  float frameDelta = time_.paused ? 0.0f : realDeltaSeconds * time_.timeScale;
  time_.deltaTime = frameDelta;
  time_.time += frameDelta;
  time_.realtime += realDeltaSeconds;

  // 1: platform events.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PollEvents(*this);
  if (appPaused_ && realDeltaSeconds > 0) {
    // A pause heard in this frame's events holds this very frame still.
    time_.time = before.time;
    time_.realtime = before.realtime;
    time_.deltaTime = time_.unscaledDeltaTime = frameDelta = 0;
  }

  // 2: fixed steps, from scaled time.
  im.RunPendingStarts();
  im.fixedAccumulator += frameDelta;
  const double fixed = time_.fixedDeltaTime;
  int steps = 0;
  // Saved-up time is spent in whole steps: with a fixed step of 0.02 and the cap not reached, 0.05
  // runs two steps and leaves 0.01 for the next frame. The small tolerance lets a sum a hair short
  // of a step still count.
  while (im.fixedAccumulator + kTimeEpsilon * fixed >= fixed && steps < kMaxFixedStepsPerFrame) {
    // FixedUpdate sees the fixed step as deltaTime; the frame's own value is put back after the
    // loop.
    time_.deltaTime = time_.fixedDeltaTime;
    // Components added here have not started: they wait for the next frame.
    const std::vector<Component*>& fixedHooked = im.Hooked(Component::kNoFixedUpdate);
    // Destroy() only marks an object, so the check on destroyed_ skips those destroyed earlier in
    // this loop.
    for (Component* c : fixedHooked)
      if (c->started_ && c->enableNotified_ && !c->object_->destroyed_) c->FixedUpdate();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(*this, time_.fixedDeltaTime);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterFixedStep(*this);
    im.fixedAccumulator -= fixed;
    ++steps;
  }
  // A long hitch would otherwise snowball: drop what the cap left over.
  if (steps == kMaxFixedStepsPerFrame && im.fixedAccumulator >= fixed)
    im.fixedAccumulator = std::fmod(im.fixedAccumulator, fixed);
  // The tolerance can start a step slightly early and leave a tiny negative remainder.
  if (im.fixedAccumulator < 0) im.fixedAccumulator = 0;
  time_.deltaTime = frameDelta;

  // 3: Start, then Update. Components added during Update wait for the next frame.
  im.RunPendingStarts();
  for (Component* c : im.Hooked(Component::kNoUpdate))
    if (c->started_ && c->enableNotified_ && !c->object_->destroyed_) c->Update();

  // 4: routines, delayed calls, tweens, systems.
  im.ResumeRoutines(false);
  // Runs before the tweens, so a tween created in a delayed call already moves in this frame.
  im.RunDelayedCalls();
  im.tweens.Advance(frameDelta, realDeltaSeconds);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Update(*this);

  // 5: LateUpdate, render, end-of-frame routines, pending destroys.
  for (Component* c : im.Hooked(Component::kNoLateUpdate))
    if (c->started_ && c->enableNotified_ && !c->object_->destroyed_) c->LateUpdate();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render(*this);
  im.ResumeRoutines(true);
  // Comes late in the frame, so that objects marked earlier in it still exist for Render and the
  // end-of-frame routines.
  im.FlushDestroyed(true);
  im.CompactRoutines();
  // Key and pointer edges last until here, so those that arrive in step 1 are visible to the whole
  // frame and gone in the next.
  input_.EndFrame();
  ++time_.frameCount;
  im.inStep = false;
}

const std::vector<Component*>& World::Impl::Hooked(uint8_t hook) {
  HookList& list = hookLists[hook == Component::kNoUpdate ? 0 : hook == Component::kNoFixedUpdate ? 1 : 2];
  // The list is rebuilt only when componentEpoch or emptyHooksFound has moved on since the last
  // build; otherwise the cached one is returned. A set bit in noHooks_ keeps a component out.
  if (list.componentEpoch != componentEpoch || list.emptyFound != emptyHooksFound) {
    list.components.clear();
    for (Component* c : components)
      if (!(c->noHooks_ & hook)) list.components.push_back(c);
    list.componentEpoch = componentEpoch;
    list.emptyFound = emptyHooksFound;
  }
  return list.components;
}

// --- Objects ---

SceneObject& World::CreateObject(std::string name, Transform* parent) {
  auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
  SceneObject& ref = *obj;
  impl_->objects.push_back(std::move(obj));
  // Tells Lookup() that its name and tag indexes are out of date.
  ++impl_->objectsEpoch;
  if (parent) ref.transform_.SetParent(parent, false);
  return ref;
}

void World::Destroy(SceneObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  // Only the top of the tree is queued; FlushDestroyed() walks down to the children again.
  impl_->pendingDestroy.push_back(&object);
  // Children go too; mark them now so IsDestroyed() and the finds agree.
  std::vector<Transform*> stack(object.transform_.children_.begin(), object.transform_.children_.end());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->object_->destroyed_ = true;
    stack.insert(stack.end(), t->children_.begin(), t->children_.end());
  }
}

void World::Impl::FlushDestroyed(bool notifySystems) {
  // OnDestroy may destroy more; a few rounds settle it, and a runaway chain
  // is cut off rather than looping forever.
  for (int round = 0; round < 32 && !pendingDestroy.empty(); ++round) {
    std::vector<SceneObject*> roots;
    // Swapped out, so objects destroyed by the callbacks below collect in a fresh list for the
    // next round.
    roots.swap(pendingDestroy);

    std::vector<SceneObject*> doomed;
    std::unordered_set<SceneObject*> seen;
    for (SceneObject* root : roots) {
      std::vector<SceneObject*> stack{root};
      while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // An object destroyed on its own and then again through its parent is reached twice but
        // handled once.
        if (!seen.insert(o).second) continue;
        doomed.push_back(o);
        // Pushed in reverse so that the stack hands children out in their own order, each after
        // its parent.
        for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it)
          stack.push_back((*it)->object_);
      }
    }

    // The doomed objects all go through OnDisable before the first OnDestroy. The component count
    // is read again on each turn, since a callback may add a component.
    for (SceneObject* o : doomed) {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        StopRoutinesOf(c);
        if (c->enableNotified_) {
          c->enableNotified_ = false;
          c->OnDisable();
        }
      }
    }
    for (SceneObject* o : doomed)
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        StopRoutinesOf(c);  // OnDisable may have started one
        // A component that was never awoken gets no OnDestroy either.
        if (c->awoken_) c->OnDestroy();
      }
    if (notifySystems)
      for (SceneObject* o : doomed)
        for (size_t i = 0; i < world.systems_.size(); ++i) world.systems_[i]->OnObjectDestroyed(world, *o);

    // Children added to a doomed object after it was marked (say, from an
    // OnDestroy) follow it next round; they must not keep a freed parent.
    for (SceneObject* o : doomed)
      for (Transform* child : o->transform_.children_)
        if (!seen.count(child->object_)) {
          child->parent_ = nullptr;
          child->Touch();  // its world pose, and its children's, lost a parent
          world.Destroy(*child->object_);
        }
    for (SceneObject* o : doomed) {
      // A tween may be tagged with the object, its transform or a component, so each address is
      // reported while the memory behind it is still there.
      tweens.TargetDestroyed(o);
      tweens.TargetDestroyed(&o->transform_);
      for (auto& c : o->components_) {
        tweens.TargetDestroyed(c.get());
        c->token_->alive = false;
      }
      o->token_->alive = false;
      Transform* parent = o->transform_.parent_;
      // Only a surviving parent needs the link removed; a doomed one goes in the same round.
      if (parent && !seen.count(parent->object_)) {
        auto& sib = parent->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o->transform_), sib.end());
        parent->Touch();
      }
    }

    // components holds raw pointers, so they leave before the objects that own them are freed.
    std::erase_if(components, [&](Component* c) { return seen.count(c->object_) != 0; });
    std::vector<std::unique_ptr<SceneObject>> dying;
    for (auto& up : objects)
      if (seen.count(up.get())) dying.push_back(std::move(up));
    std::erase_if(objects, [](const std::unique_ptr<SceneObject>& p) { return !p; });
    // These two counters make the cached hook, type, name and tag lists rebuild before their next
    // use, since they may hold pointers to objects freed below.
    ++componentEpoch;
    ++objectsEpoch;
    // Children before parents, so no destructor sees a half-gone tree.
    for (auto it = dying.rbegin(); it != dying.rend(); ++it) it->reset();
  }
  if (!pendingDestroy.empty()) LogWarning("World: destroy chain too long; finishing next frame");
}

const std::vector<SceneObject*>* World::Impl::Lookup(ObjectIndex& index,
                                                    const std::string& (SceneObject::*keyOf)() const,
                                                    std::string_view key) {
  // One rebuild serves all lookups until the object list changes. The lists include objects marked
  // destroyed but not yet flushed, so callers filter them out.
  if (index.epoch != objectsEpoch) {
    index.byKey.clear();
    for (auto& o : objects) index.byKey[(o.get()->*keyOf)()].push_back(o.get());
    index.epoch = objectsEpoch;
  }
  auto found = index.byKey.find(key);
  return found == index.byKey.end() ? nullptr : &found->second;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  if (const auto* tagged = impl_->Lookup(impl_->tags, &SceneObject::Tag, tag))
    for (SceneObject* o : *tagged)
      if (!o->destroyed_ && o->ActiveInHierarchy()) return o;
  return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  if (const auto* tagged = impl_->Lookup(impl_->tags, &SceneObject::Tag, tag))
    for (SceneObject* o : *tagged)
      if (!o->destroyed_ && o->ActiveInHierarchy()) out.push_back(o);
  return out;
}

SceneObject* World::FindObject(std::string_view name) const {
  // Accepts anything, so inactive objects are found too, unlike in the tag searches.
  return FindObject(name, [](const SceneObject&) { return true; });
}

SceneObject* World::FindObject(std::string_view name, bool (*accept)(const SceneObject&)) const {
  if (const auto* named = impl_->Lookup(impl_->names, &SceneObject::Name, name))
    for (SceneObject* o : *named)
      if (!o->destroyed_ && accept(*o)) return o;
  return nullptr;
}

std::vector<SceneObject*> World::Objects() const {
  std::vector<SceneObject*> out;
  out.reserve(impl_->objects.size());
  for (auto& o : impl_->objects)
    if (!o->destroyed_) out.push_back(o.get());
  return out;
}

const std::vector<Component*>& World::ComponentsOfType(std::type_index type, bool (*matches)(const Component*)) const {
  Impl::TypeList& list = impl_->typeLists[type];
  // The result is cached by type alone, so matches must be the same test for a given type. The
  // returned list is refilled in place after components change; do not keep the reference across
  // such changes.
  if (list.epoch != impl_->componentEpoch) {
    list.components.clear();
    for (auto& o : impl_->objects)
      for (auto& c : o->components_)
        if (matches(c.get())) list.components.push_back(c.get());
    list.epoch = impl_->componentEpoch;
  }
  return list.components;
}

// --- Delayed calls ---

DelayedCallHandle World::DelayedCall(float seconds, std::function<void()> fn, TimeMode mode) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  uint64_t id = Impl::NextId();
  // The due time is fixed on the chosen clock, so a game-time call waits longer while the game is
  // paused or slowed.
  double now = mode == TimeMode::Game ? time_.time : time_.realtime;
  impl_->delayedCalls.emplace(id, DelayedCallRecord{now + seconds, mode, std::move(fn)});
  DelayedCallHandle h;
  h.world_ = this;
  h.id_ = id;
  return h;
}

void World::Impl::RunDelayedCalls() {
  if (delayedCalls.empty()) return;
  const Time& t = world.time_;
  // Calls added while these run wait for the next frame.
  std::vector<uint64_t> due;
  for (auto& [id, call] : delayedCalls) {
    double now = call.mode == TimeMode::Game ? t.time : t.realtime;
    if (now + kTimeEpsilon >= call.until) due.push_back(id);
  }
  for (uint64_t id : due) {
    auto it = delayedCalls.find(id);
    if (it == delayedCalls.end()) continue;  // killed by an earlier call
    // Taken out and erased before the call, so IsActive() is false inside it and fn may add or
    // kill calls without disturbing this step.
    auto fn = std::move(it->second.fn);
    delayedCalls.erase(it);
    if (fn) fn();
  }
}

bool DelayedCallHandle::IsActive() const {
  return World::Impl::IsLive(world_) && world_->impl_->delayedCalls.count(id_) != 0;
}

void DelayedCallHandle::Kill() {
  if (World::Impl::IsLive(world_)) world_->impl_->delayedCalls.erase(id_);
}

// --- Systems ---

void World::AddSystem(System* system) {
  // Systems are not owned. Null and repeated ones are ignored, and Step calls them in the order
  // they were added.
  if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end())
    systems_.push_back(system);
}

void World::RemoveSystem(System* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// --- App lifecycle ---

namespace {
template <class Fn>
void Broadcast(World::Impl& im, Fn fn) {
  // The count is fixed up front, so components added by a callback are not told; indexing still
  // works if the list grows meanwhile.
  const size_t n = im.components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = im.components[i];
    if (c->IsActiveAndEnabled() && !c->gameObject().IsDestroyed()) fn(*c);
  }
}
}  // namespace

void World::NotifyPause(bool paused) {
  // Set before the callbacks run; while it holds, Step starts each frame with a delta of 0.
  appPaused_ = paused;
  Broadcast(*impl_, [&](Component& c) { c.OnApplicationPause(paused); });
}
void World::NotifyFocus(bool focused) {
  Broadcast(*impl_, [&](Component& c) { c.OnApplicationFocus(focused); });
}
void World::NotifyQuit() {
  Broadcast(*impl_, [](Component& c) { c.OnApplicationQuit(); });
}

// --- Layers ---

namespace {
std::string* LayerNames() {
  // One table for the whole program, shared by all worlds.
  static std::string names[32] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Slots without a name hold an empty string, so an empty name would match the first of them.
  if (name.empty()) return -1;
  // The lowest number wins when a name is defined twice: the same name on 8 and 12 gives 8.
  for (int i = 0; i < 32; ++i)
    if (LayerNames()[i] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return LayerNames()[layer];
}

int Layers::Define(int layer, std::string_view name) {
  if (layer < 0 || layer >= 32) {
    LogWarning("Layers: layer number out of range 0..31");
    return -1;
  }
  LayerNames()[layer] = std::string(name);
  return layer;
}

// --- Input ---

bool Input::KeyWentDown(std::string_view key) const {
  // Holds key events since the last EndFrame(), not keys being held.
  return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}
bool Input::KeyWentUp(std::string_view key) const {
  return std::find(keysUp_.begin(), keysUp_.end(), key) != keysUp_.end();
}
void Input::PointerDown(Vec2 p) {
  pointer_.position = p;
  pointer_.pressed = true;
  pointer_.wentDown = true;
}
void Input::PointerMove(Vec2 p) { pointer_.position = p; }
void Input::PointerUp(Vec2 p) {
  pointer_.position = p;
  pointer_.pressed = false;
  // A quick tap may go down and up in one frame: then wentDown and wentUp are both true and
  // pressed is false.
  pointer_.wentUp = true;
}
void Input::KeyDown(std::string key) { keysDown_.push_back(std::move(key)); }
void Input::KeyUp(std::string key) { keysUp_.push_back(std::move(key)); }
void Input::EndFrame() {
  // Only the edges are cleared; position and pressed carry over to the next frame.
  pointer_.wentDown = false;
  pointer_.wentUp = false;
  keysDown_.clear();
  keysUp_.clear();
}

}  // namespace pc
