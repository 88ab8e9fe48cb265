// Transforms: local pose, world pose through the parents, the child list.
#include <algorithm>
#include <limits>

#include "engine/core/world_impl.h"
#include "platform/log.h"

namespace pc {

namespace {
// One counter for every transform, so a version read through the parents
// only ever grows, re-parenting included.
uint64_t g_transformClock = 0;
}  // namespace

// Must follow every change to the local pose or the parent; cached matrices are judged stale by
// this number alone.
void Transform::Touch() { version_ = ++g_transformClock; }

// The newest stamp on the way to the root: own 5 and parent 7 give 7. A moved parent therefore
// outdates its children's matrices without visiting them.
uint64_t Transform::Version() const {
  uint64_t v = version_;
  for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
  return v;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q.Normalized();
  Touch();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Touch();
}

// Rebuilds only when the version has changed. The reference is to the cache itself, which the next
// rebuild overwrites.
Transform::WorldCache& Transform::CachedWorld() const {
  const uint64_t v = Version();
  if (!cache_) cache_ = std::make_unique<WorldCache>();
  else if (cache_->version == v) return *cache_;
  // Multiplied from this transform up, in the same order every time, so a
  // cached matrix and a fresh one agree to the bit.
  Mat4 m = Mat4::TRS(localPosition_, localRotation_, localScale_);
  // Each parent is multiplied on the left, so a point meets the local matrix first and the root's
  // last.
  for (const Transform* p = parent_; p; p = p->parent_)
    m = Mat4::TRS(p->localPosition_, p->localRotation_, p->localScale_) * m;
  cache_->world = m;
  cache_->version = v;
  // The old inverse belongs to the old matrix; InverseTransformPoint builds a new one when it is
  // first needed.
  cache_->hasInverse = false;
  return *cache_;
}

Mat4 Transform::LocalToWorld() const { return CachedWorld().world; }

Vec3 Transform::Position() const {
  if (!parent_) return localPosition_;
  // The local position is a point in the parent's space, so the parent's matrix is enough and this
  // transform's own need not be built.
  return parent_->CachedWorld().world.TransformPoint(localPosition_);
}

void Transform::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Transform::Rotation() const {
  Quat q = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

void Transform::SetRotation(Quat q) {
  // World rotation is parent times local, so the local one is the parent's inverse times the
  // wanted world rotation.
  SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * q : q);
}

// A plain product per axis that leaves rotation out: a parent at (2,1,1) and a local scale of
// (3,1,1) give (6,1,1).
Vec3 Transform::LossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s = Vec3::Scale(s, p->localScale_);
  return s;
}

void Transform::LookAt(Vec3 target, Vec3 up) {
  Vec3 dir = target - Position();
  // The length is squared, so this means closer than about 1e-6 units.
  if (dir.LengthSquared() < 1e-12f) return;  // looking at itself: keep the pose
  SetRotation(Quat::LookRotation(dir, up));
}

Vec3 Transform::TransformPoint(Vec3 local) const { return CachedWorld().world.TransformPoint(local); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  WorldCache& c = CachedWorld();
  if (!c.hasInverse) {
    c.inverse = c.world.Inverse();
    c.hasInverse = true;
  }
  return c.inverse.TransformPoint(world);
}

// Refusals come first and leave everything as it was. Then the world pose is read, the links are
// changed, and only then is the pose written back, since the setters convert through whatever
// parent is current. A null parent makes this a root.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Starts at the new parent itself, so parenting to oneself is refused too. A loop in the chain
  // would make every walk to the root endless.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) {
      LogWarning("Transform: refusing to parent '" + object_->Name() + "' under its own child");
      return;
    }
  if (parent && &parent->object_->world() != &object_->world()) {
    LogWarning("Transform: refusing to parent across worlds");
    return;
  }
  // Read before the links change; afterwards these would describe the place under the new parent.
  const bool wasActive = object_->ActiveInHierarchy();
  Vec3 pos = Position();
  Quat rot = Rotation();
  Vec3 scale = LossyScale();

  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  ++object_->world().impl().hierarchyEpoch;

  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    // A world scale of 6 under a parent of 2 becomes a local 3. Where the parent's scale is 0 the
    // world value is kept, to avoid dividing by zero.
    Vec3 ps = parent_ ? parent_->LossyScale() : Vec3::One();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
  }
  // Needed even when the local pose is kept, because the new parent changes the world pose, and
  // localScale_ above was written directly.
  Touch();
  if (parent_ && parent_->object_->IsDestroyed() && !object_->IsDestroyed()) {
    object_->world().Destroy(*object_);  // goes with its new parent
    return;
  }
  if (!object_->IsDestroyed() && object_->ActiveInHierarchy() != wasActive)
    object_->world().impl().RefreshSubtree(*object_);
}

// Each step looks at direct children only and takes the first with the name, without trying a
// later namesake if the rest of the path fails. Inactive children are found as well.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (name.empty()) continue;  // tolerate "a//b" and a trailing slash
    const Transform* next = nullptr;
    for (const Transform* c : cur->children_)
      if (c->object_->Name() == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  // A path with no names in it, such as "" or "/", gives null and not this transform.
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

int Transform::SiblingIndex() const {
  if (!parent_) {
    // Roots count among the world's roots, in creation order.
    int i = 0;
    for (SceneObject* o : object_->world().Objects()) {
      if (o->transform().parent_) continue;
      if (o == object_) return i;
      ++i;
    }
    return 0;
  }
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  // Removed first, so the index counts the remaining siblings: in a, b, c moving a to 1 gives b,
  // a, c. Negative values go to the front, large ones to the end.
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
  Touch();
}

// Relies on SetSiblingIndex clamping the index to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

}  // namespace pc
