// Skeletons: bone trees built from data and indexed by name.
#include <functional>
#include <stdexcept>

#include "platform/animation.h"

namespace pc {

// Bones must be listed parent first with unique, non-empty names. A bone with an empty parent name
// goes directly under `parent`, and the first bone listed is the one returned.
Transform& BuildSkeleton(World& world, Transform& parent, const SkeletonDef& def) {
  if (def.bones.empty()) throw std::invalid_argument("skeleton has no bones");
  std::map<std::string, Transform*, std::less<>> made;
  Transform* first = nullptr;
  for (const BoneDef& b : def.bones) {
    if (b.name.empty()) throw std::invalid_argument("skeleton bone without a name");
    if (made.count(b.name)) throw std::invalid_argument("skeleton bone \"" + b.name + "\" appears twice");
    Transform* p = &parent;
    if (!b.parent.empty()) {
      auto it = made.find(b.parent);
      if (it == made.end())
        throw std::invalid_argument("skeleton bone \"" + b.name + "\" names parent \"" + b.parent +
                                    "\" that is not defined before it");
      p = it->second;
    }
    SceneObject& o = world.CreateObject(b.name, p);
    o.transform().SetLocalPosition(b.localPosition);
    o.transform().SetLocalRotation(b.localRotation);
    made[b.name] = &o.transform();
    if (!first) first = &o.transform();
  }
  return *first;
}

Skeleton::Skeleton(Transform& root) {
  // Walks depth first and stores each bone before its children, so a parent's index is always
  // lower than its child's; Puppet's pose pass depends on that order. The local pose at this
  // moment becomes the rest pose.
  std::function<void(Transform&, int)> add = [&](Transform& t, int parent) {
    int index = static_cast<int>(bones_.size());
    bones_.push_back({t.object().Name(), t.object().GetRef(), parent, t.LocalPosition(), t.LocalRotation()});
    byName_.emplace(t.object().Name(), index);  // the first of a name wins
    for (Transform* c : t.Children()) add(*c, index);
  };
  add(root, -1);
}

Transform* Skeleton::BoneTransform(int index) const {
  if (index < 0 || index >= static_cast<int>(bones_.size())) return nullptr;
  SceneObject* o = bones_[index].object.Get();
  return o ? &o->transform() : nullptr;
}

// A plain name is looked up directly, and only a missing name containing a slash is walked as a
// path. A path can reach a second bone whose name is already taken. A transform that was not there
// when the skeleton was indexed gives -1.
int Skeleton::IndexOf(std::string_view name) const {
  auto it = byName_.find(name);
  if (it != byName_.end()) return it->second;
  if (name.find('/') == std::string_view::npos || bones_.empty()) return -1;
  // A path: walk it from the root and map the transform back to its index.
  Transform* root = Root();
  Transform* t = root ? root->Find(name) : nullptr;
  if (!t) return -1;
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].object.Get() == &t->object()) return static_cast<int>(i);
  return -1;
}

Transform* Skeleton::Find(std::string_view name) const { return BoneTransform(IndexOf(name)); }

}  // namespace pc
