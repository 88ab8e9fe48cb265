// The physics components: thin faces that forward to Physics::Impl.
#include <algorithm>

#include "engine/physics/physics_impl.h"
#include "platform/services.h"

namespace pc {

using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {
// Ids count up from 1 and are not reused, so a pair of ids left in a list cannot come to mean a
// newer collider.
uint64_t g_nextColliderId = 1;
}

// --- Collider ---

Collider::Collider(Kind kind, Vec3 center, bool isTrigger, Material material)
    : kind_(kind), center_(center), isTrigger_(isTrigger), material_(material), id_(g_nextColliderId++) {}

Collider::~Collider() {
  // Passing true also keeps RemoveCollider from calling gameObject(), because its test stops at
  // forget.
  if (physics_) physics_->impl().RemoveCollider(this, true);
  // Switched off before it went, it is no longer registered, but its pairs are still listed.
  if (auto list = ignoredIn_.lock()) list->Forget(id_);
}

void Collider::OnEnable() {
  // A set physics_ means registered, so a second enable does nothing. Without a physics service
  // the collider stays unregistered until a later enable.
  if (physics_) return;
  physics_ = services().physics;
  if (physics_) physics_->impl().AddCollider(this);
}

void Collider::OnDisable() {
  if (!physics_) return;
  physics_->impl().RemoveCollider(this);
  physics_ = nullptr;
}

// Leaves physics_ null, so the destructor does not unregister a second time.
void Collider::OnDestroy() { OnDisable(); }

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  // Has to change before the re-filing below, because Attach reads IsTrigger() to choose between a
  // body's entry and one of its own.
  isTrigger_ = trigger;
  if (physics_) {
    // A trigger stands alone while a solid collider joins its body: re-file it.
    physics_->impl().Detach(this);
    physics_->impl().Attach(this);
  }
}

void Collider::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}

void Collider::SetMaterial(Material material) {
  material_ = material;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  // Only marks the entry: Sync rebuilds before the next step, so several setter calls cost one
  // rebuild. With no entry there is nothing to mark, as the shape is built from the current values
  // on attaching.
  if (entry_) entry_->shapeDirty = true;
}

RigidBody* Collider::AttachedRigidbody() const {
  if (!physics_) return nullptr;
  // Solid colliders filed under a body answer from their entry. A trigger has an entry of its own
  // with no body in it, so it needs the walk up the parents.
  if (entry_ && entry_->body) return entry_->body;
  return physics_->impl().BodyFor(this);
}

// The radius has a floor of 1e-3 so the shape cannot degenerate, but a height of 0 is allowed:
// MakeShape then leaves no cylinder and the capsule is a sphere.
CapsuleCollider::CapsuleCollider(Def d)
    : Collider(Kind::Capsule, d.center, d.isTrigger, d.material),
      radius_(std::max(1e-3f, d.radius)),
      height_(std::max(0.0f, d.height)),
      direction_(d.direction) {}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = std::max(1e-3f, radius);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = std::max(0.0f, height);
  ShapeChanged();
}

BoxCollider::BoxCollider(Def d) : Collider(Kind::Box, d.center, d.isTrigger, d.material), size_(d.size) {}

void BoxCollider::SetSize(Vec3 size) {
  size_ = size;
  ShapeChanged();
}

SphereCollider::SphereCollider(Def d)
    : Collider(Kind::Sphere, d.center, d.isTrigger, d.material), radius_(std::max(1e-3f, d.radius)) {}

void SphereCollider::SetRadius(float radius) {
  radius_ = std::max(1e-3f, radius);
  ShapeChanged();
}

// --- RigidBody ---

RigidBody::RigidBody() : RigidBody(Def{}) {}

// Bullet takes a mass of zero to mean a static object, hence the floor.
RigidBody::RigidBody(Def def) : def_(def) { def_.mass = std::max(1e-3f, def_.mass); }

RigidBody::~RigidBody() {
  // The object is being torn down around us: do not look at its other components.
  if (physics_) physics_->impl().RemoveBody(this, false);
}

void RigidBody::OnEnable() {
  if (physics_) return;
  physics_ = services().physics;
  if (physics_) physics_->impl().AddBody(this);
}

void RigidBody::OnDisable() {
  if (!physics_) return;
  // Also destroys the joints on this body and files its solid colliders again as standing alone.
  physics_->impl().RemoveBody(this);
  physics_ = nullptr;
}

void RigidBody::OnDestroy() { OnDisable(); }

// The value goes into def_ first, so it is kept without an entry and applied when AddBody builds
// the shape. With an entry it takes effect at once.
#define PC_BODY_SETTING(setter, field, expr)      \
  void RigidBody::setter {                         \
    def_.field = expr;                             \
    if (entry_) physics_->impl().ApplyBodySettings(entry_); \
  }
PC_BODY_SETTING(SetMass(float mass), mass, std::max(1e-3f, mass))
PC_BODY_SETTING(SetDrag(float drag), drag, drag)
PC_BODY_SETTING(SetAngularDrag(float drag), angularDrag, drag)
PC_BODY_SETTING(SetUseGravity(bool on), useGravity, on)
PC_BODY_SETTING(SetMaxAngularVelocity(float w), maxAngularVelocity, w)
#undef PC_BODY_SETTING

void RigidBody::SetKinematic(bool kinematic) {
  // A repeated call must not reach the code below, which would stop a moving body.
  if (kinematic == def_.isKinematic) return;
  def_.isKinematic = kinematic;
  if (!entry_) return;
  btRigidBody* o = entry_->object.get();
  // Start from the pose the transform shows, at rest.
  const Transform& t = transform();
  btTransform pose = ToBt(t.Position(), t.Rotation());
  o->setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from the gap between this pose and the current one;
  // a stale pose here would read as a sudden move.
  o->setInterpolationWorldTransform(pose);
  o->setLinearVelocity(btVector3(0, 0, 0));
  o->setAngularVelocity(btVector3(0, 0, 0));
  o->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  o->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  // Keeps Sync from taking the pose just copied for a new move.
  entry_->transformVersion = t.Version();
  physics_->impl().ApplyBodySettings(entry_);
}

void RigidBody::SetNeverSleep(bool neverSleep) {
  neverSleep_ = neverSleep;
  // A kinematic body is kept awake anyway, so the flag is only stored and takes effect when the
  // body turns dynamic.
  if (entry_ && !def_.isKinematic) physics_->impl().ApplyBodySettings(entry_);
}

Vec3 RigidBody::Velocity() const {
  return entry_ ? FromBt(entry_->object->getLinearVelocity()) : Vec3{};
}

void RigidBody::SetVelocity(Vec3 v) {
  // A kinematic body gets its velocity from its pose changes, so the call is ignored. Without an
  // entry the value is dropped, not remembered.
  if (!entry_ || def_.isKinematic) return;
  entry_->object->setLinearVelocity(ToBt(v));
  entry_->object->activate(true);
}

Vec3 RigidBody::AngularVelocity() const {
  return entry_ ? FromBt(entry_->object->getAngularVelocity()) : Vec3{};
}

void RigidBody::SetAngularVelocity(Vec3 w) {
  if (!entry_ || def_.isKinematic) return;
  entry_->object->setAngularVelocity(ToBt(w));
  entry_->object->activate(true);
}

Vec3 RigidBody::PointVelocity(Vec3 p) const {
  if (!entry_) return {};
  const btRigidBody* o = entry_->object.get();
  // Bullet's function wants the offset from the centre of mass in world axes, despite the "Local"
  // in its name.
  return FromBt(o->getVelocityInLocalPoint(ToBt(p) - o->getCenterOfMassPosition()));
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
  if (!entry_ || def_.isKinematic) return;
  btRigidBody* o = entry_->object.get();
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: o->applyCentralForce(f); break;
    // Bullet divides by the mass, so it is multiplied in first: for mass 3 an acceleration of 2
    // becomes a force of 6, and 6 / 3 gives 2 again.
    case ForceMode::Acceleration: o->applyCentralForce(f * def_.mass); break;
    case ForceMode::Impulse: o->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: o->setLinearVelocity(o->getLinearVelocity() + f); break;
  }
  o->activate(true);
}

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 p, ForceMode mode) {
  if (!entry_ || def_.isKinematic) return;
  btRigidBody* o = entry_->object.get();
  btVector3 rel = ToBt(p) - o->getCenterOfMassPosition();
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: o->applyForce(f, rel); break;
    case ForceMode::Acceleration: o->applyForce(f * def_.mass, rel); break;
    case ForceMode::Impulse: o->applyImpulse(f, rel); break;
    // The centre gains exactly f of velocity; the spin gained still depends on the inertia and on
    // rel.
    case ForceMode::VelocityChange: o->applyImpulse(f * def_.mass, rel); break;
  }
  o->activate(true);
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!entry_ || def_.isKinematic) return;
  btRigidBody* o = entry_->object.get();
  btVector3 t = ToBt(torque);
  if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) o->applyTorqueImpulse(t);
  else o->applyTorque(t);
  o->activate(true);
}

Vec3 RigidBody::Position() const {
  return entry_ ? FromBt(entry_->object->getWorldTransform().getOrigin()) : transform().Position();
}

Quat RigidBody::Rotation() const {
  return entry_ ? FromBt(entry_->object->getWorldTransform().getRotation()).Normalized() : transform().Rotation();
}

void RigidBody::Teleport(Vec3 position, Quat rotation) {
  Transform& t = transform();
  t.SetPosition(position);
  t.SetRotation(rotation);
  // Without an entry the transform alone carries the new pose, and AddBody starts from it.
  if (!entry_) return;
  btTransform pose = ToBt(position, rotation);
  btRigidBody* o = entry_->object.get();
  o->setWorldTransform(pose);
  o->setInterpolationWorldTransform(pose);
  // Bullet fetches a kinematic body's next pose from here, so the old one would pull it back.
  if (def_.isKinematic) entry_->motion->pose = pose;
  entry_->transformVersion = t.Version();
  // Sync will skip this entry because of the version just recorded, so the broadphase box has to
  // be moved here.
  if (entry_->inWorld) physics_->impl().world->updateSingleAabb(o);
  o->activate(true);
}

bool RigidBody::IsSleeping() const {
  return entry_ && entry_->object->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
  if (entry_) entry_->object->activate(true);
}

// --- ConfigurableJoint ---

ConfigurableJoint::ConfigurableJoint() : ConfigurableJoint(Def{}) {}

// Remembers that a parent was given, since connectedBody reads as null once that body is gone and
// BuildJoint must tell this from a joint to the world.
ConfigurableJoint::ConfigurableJoint(Def def)
    : def_(std::move(def)), hasConnectedBody_(def_.connectedBody.Get() != nullptr) {}

ConfigurableJoint::~ConfigurableJoint() {
  if (physics_) physics_->impl().RemoveJoint(this);
}

void ConfigurableJoint::OnEnable() {
  if (physics_) return;
  physics_ = services().physics;
  // Only lists the joint; Sync builds the constraint once the bodies have entries and poses.
  if (physics_) physics_->impl().AddJoint(this);
}

void ConfigurableJoint::OnDisable() {
  if (!physics_) return;
  physics_->impl().RemoveJoint(this);
  physics_ = nullptr;
}

void ConfigurableJoint::OnDestroy() { OnDisable(); }

float ConfigurableJoint::AnchorError() const {
  if (!entry_ || !entry_->constraint) return 0;
  const btTransform& child = entry_->child->object->getWorldTransform();
  btVector3 a = (child * entry_->frameInChild).getOrigin();
  // Without a parent, frameInParent is already in world space and needs no transform.
  btVector3 b = entry_->parent ? (entry_->parent->object->getWorldTransform() * entry_->frameInParent).getOrigin()
                               : entry_->frameInParent.getOrigin();
  return (a - b).length();
}

}  // namespace pc
