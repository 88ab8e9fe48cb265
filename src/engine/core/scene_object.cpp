// Scene objects, components and their lifecycle (activation, enable, start).
#include <algorithm>

#include "engine/core/world_impl.h"
#include "platform/log.h"

namespace pc {

// --- SceneObject ---

void SceneObject::SetName(std::string name) {
  name_ = std::move(name);
  // Bumped on every call, even for an equal name; SetTag returns early when nothing changes.
  ++world_->impl().objectsEpoch;
}

void SceneObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  tag_ = std::move(tag);
  ++world_->impl().objectsEpoch;
}

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  // Parent walks reach the owning object through this pointer, so a SceneObject must keep its
  // address.
  transform_.object_ = this;
}

SceneObject::~SceneObject() {
  token_->alive = false;
  // All tokens go dead before any component is destroyed, so a component's destructor already sees
  // its siblings as gone.
  for (auto& c : components_) c->token_->alive = false;
}

bool SceneObject::ActiveInHierarchy() const {
  // One inactive ancestor is enough to make the object inactive, whatever its own flag says.
  for (const Transform* t = &transform_; t; t = t->parent_)
    if (!t->object_->activeSelf_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A destroyed object keeps the new flag, but no hooks run for it.
  if (destroyed_) return;
  world_->impl().RefreshSubtree(*this);
}

// The object owns the component; the world's list only points to it. On an active object Awake and
// OnEnable can run before this returns, which is why object_ and both lists are set first.
void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.object_ = this;
  components_.push_back(std::move(c));
  world_->impl().components.push_back(&ref);
  ++world_->impl().componentEpoch;
  if (!destroyed_) world_->impl().RefreshComponent(ref);
}

// --- Component ---

void Component::NoteEmptyHook(uint8_t hook) {
  // With noHooks_ at 1, hook 4 makes it 5 and counts once; a second 4 changes nothing.
  if (noHooks_ & hook) return;
  noHooks_ |= hook;
  ++world().impl().emptyHooksFound;
}

void SceneObject::VisitDepthFirst(bool includeInactive, const std::function<bool(const SceneObject&)>& visit) const {
  // Explicit stack: fighters' bone chains are deep enough to make recursion pointless.
  std::vector<const SceneObject*> stack{this};
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    // Skipping the whole branch is right, since everything below an inactive object is inactive
    // too.
    if (!includeInactive && !o->ActiveInHierarchy()) continue;
    // False ends the entire walk, not just this branch.
    if (!visit(*o)) return;
    const auto& kids = o->transform_.children_;
    // Pushed in reverse so that the first child is popped, and visited, first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->object_);
  }
}

// --- Component ---

Component::~Component() { token_->alive = false; }


void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_->destroyed_) object_->world().impl().RefreshComponent(*this);
}

// --- Lifecycle bookkeeping ---

void World::Impl::RefreshComponent(Component& c) {
  // May be called at any time: enableNotified_ remembers which hook ran last, so OnEnable and
  // OnDisable strictly alternate. Awake runs once, even on a disabled component. Each flag is set
  // before its hook, so a hook that leads back here does not fire twice.
  SceneObject& o = *c.object_;
  if (o.destroyed_) return;
  if (!c.awoken_ && o.ActiveInHierarchy()) {
    c.awoken_ = true;
    c.Awake();
  }
  // Awake may have switched things; look again.
  bool want = c.enabled_ && o.ActiveInHierarchy() && !o.destroyed_;
  if (want && !c.enableNotified_) {
    c.enableNotified_ = true;
    if (!c.started_) pendingStarts = true;
    c.OnEnable();
  } else if (!want && c.enableNotified_) {
    c.enableNotified_ = false;
    // Routines end before OnDisable runs, so that hook finds none of them still waiting.
    StopRoutinesOf(&c);
    c.OnDisable();
  }
}

void World::Impl::RefreshSubtree(SceneObject& root) {
  // Parents before children, components in the order they were added.
  std::vector<SceneObject*> order;
  // The order is fixed before any hook runs, so hooks that re-parent objects cannot upset the
  // walk.
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    const auto& kids = o->transform_.children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->object_);
  }
  for (SceneObject* o : order)
    for (size_t i = 0; i < o->components_.size(); ++i) RefreshComponent(*o->components_[i]);
}

void World::Impl::RunPendingStarts() {
  if (!pendingStarts) return;
  pendingStarts = false;  // a Start that enables more sets it again
  // Indexed with a fresh size each turn, because Start may attach components and grow the list;
  // those enabled this way are started in the same pass. One disabled before its turn is skipped,
  // and enabling it later raises pendingStarts again.
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i];
    if (!c->started_ && c->enableNotified_ && !c->object_->destroyed_) {
      c->started_ = true;
      c->Start();
    }
  }
}

}  // namespace pc
