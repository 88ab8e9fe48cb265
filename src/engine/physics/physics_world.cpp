// The physics world: Bullet set-up, registration of bodies and colliders,
// the fixed step and its transform sync. Contacts and rays live in
// contacts.cpp and raycast.cpp.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_impl.h"
#include "platform/services.h"

namespace pc {

using physics_detail::Entry;
using physics_detail::FromBt;
using physics_detail::JointEntry;
using physics_detail::ToBt;

namespace {

/// Contact manifolds (and pair algorithms) Bullet keeps pooled.
constexpr int kContactPoolSize = 256;

/// Broadphase gate: which pairs Bullet should even look at.
struct PairFilter : btOverlapFilterCallback {
  explicit PairFilter(const Physics::Impl* impl) : impl(impl) {}
  const Physics::Impl* impl;
  // Replaces Bullet's own group and mask test, so PairAllowed has to refuse static pairs itself.
  // Bullet asks when two bounding boxes start to overlap, not at each step; a changed rule shows
  // only after an object is removed and added again.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* e0 = static_cast<const Entry*>(o0->getUserPointer());
    auto* e1 = static_cast<const Entry*>(o1->getUserPointer());
    if (!e0 || !e1) return false;
    // Bodies joined by a constraint drop out here, as BuildJoint adds it with collisions between
    // the two switched off.
    if (!o0->checkCollideWith(o1) || !o1->checkCollideWith(o0)) return false;
    return impl->PairAllowed(e0, e1);
  }
};

int DepthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.Parent(); p; p = p->Parent()) ++d;
  return d;
}

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

// --- Entry ---

SceneObject& physics_detail::Entry::Object() const {
  // Relies on one of the two owners being set, which Attach and AddBody do right after NewEntry.
  return body ? body->gameObject() : standalone->gameObject();
}

Collider* physics_detail::Entry::ColliderAt(int index) const {
  if (standalone) return standalone;
  if (colliders.empty()) return nullptr;
  // A body with a plain shape instead of a compound gives no usable child index (Bullet reports
  // -1), so its first collider answers.
  if (index < 0 || index >= static_cast<int>(colliders.size())) return colliders.front();
  return colliders[index];
}

// --- Impl: set-up ---

Physics::Impl::Impl(const Physics::Settings& s) : settings(s) {
  // Bullet's default pools hold 4,096 contact manifolds and as many pair
  // algorithms, 4.4 MB written through at start; a duel and its crowd use a
  // few dozen, and a pool that runs out goes on from the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
  // Each part keeps plain pointers to the ones made before it. The members are declared in this
  // order and destroyed in reverse, so the world goes before what it points at.
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(ToBt(s.gravity));
  world->getSolverInfo().m_numIterations = std::max(1, s.solverIterations);
  // Same inputs, same order of pairs: keeps runs repeatable.
  world->getDispatchInfo().m_deterministicOverlappingPairs = true;
  filter = std::make_unique<PairFilter>(this);
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
}

Physics::Impl::~Impl() {
  // Components can outlive the physics and must not keep pointers into it.
  DetachAll();
}

// Leaves the components as if they had been disabled: with physics_ null, a later OnDisable or
// destructor returns early. Constraints leave the world before the bodies they join, and the back
// pointers are cleared before the entries they point at are freed.
void Physics::Impl::DetachAll() {
  for (auto& j : joints)
    if (j->constraint) world->removeConstraint(j->constraint.get());
  for (auto& j : joints)
    if (j->joint) j->joint->entry_ = nullptr;
  joints.clear();
  for (auto* j : jointComponents) j->physics_ = nullptr;
  jointComponents.clear();
  for (auto& e : entries) {
    if (e->inWorld) world->removeRigidBody(e->object.get());
    e->inWorld = false;
    if (e->body) {
      e->body->entry_ = nullptr;
      e->body->physics_ = nullptr;
    }
  }
  for (auto* c : colliders) {
    c->entry_ = nullptr;
    c->childIndex_ = -1;
    c->physics_ = nullptr;
  }
  colliders.clear();
  entries.clear();
  touching.clear();
  pending.clear();
}

// --- Impl: registration ---

void Physics::Impl::AddCollider(Collider* c) {
  colliders.push_back(c);
  Attach(c);
}

void Physics::Impl::RemoveCollider(Collider* c, bool forget) {
  Detach(c);
  colliders.erase(std::remove(colliders.begin(), colliders.end(), c), colliders.end());
  // A pair that loses a side ends quietly; re-enabling starts it afresh.
  uint64_t id = c->Id();
  std::erase_if(touching, [id](const auto& p) { return p.first == id || p.second == id; });
  // Fighters are rebuilt after every slap: drop the dead ones' ignore pairs.
  if (forget || c->gameObject().IsDestroyed()) ignored->Forget(id);
}

RigidBody* Physics::Impl::BodyFor(const Collider* c) const {
  // The nearest RigidBody at or above the collider; a disabled one means static.
  for (const Transform* t = &c->transform(); t; t = t->Parent()) {
    // The walk ends at the first RigidBody even if it has no entry, so a collider below a disabled
    // body does not pass to an enabled one higher up.
    if (auto* rb = t->object().GetComponent<RigidBody>()) return rb->entry_ ? rb : nullptr;
  }
  return nullptr;
}

void Physics::Impl::Attach(Collider* c) {
  // Bullet's no-response flag covers a whole object. A trigger inside a body's compound would need
  // it set for the solid colliders too, so triggers get an entry of their own.
  RigidBody* rb = c->IsTrigger() ? nullptr : BodyFor(c);
  if (rb) {
    Entry* e = rb->entry_;
    c->entry_ = e;
    // Must equal the position in the list: RebuildShape adds the child shapes in list order, and
    // ColliderAt turns a contact's child index back into a collider.
    c->childIndex_ = static_cast<int>(e->colliders.size());
    e->colliders.push_back(c);
    // The body's shape is left for the next rebuild, so adding ten colliders costs one; a
    // standalone collider is built at once below.
    e->shapeDirty = true;
    return;
  }
  Entry* e = NewEntry();
  e->standalone = c;
  e->moving = false;
  c->entry_ = e;
  c->childIndex_ = 0;
  const Transform& t = c->transform();
  e->object->setWorldTransform(ToBt(t.Position(), t.Rotation()));
  e->object->setInterpolationWorldTransform(e->object->getWorldTransform());
  e->motion->pose = e->object->getWorldTransform();
  // Without this, Sync would see a moved transform and turn the static collider into a kinematic
  // one.
  e->transformVersion = t.Version();
  RebuildShape(e);
}

void Physics::Impl::Detach(Collider* c) {
  Entry* e = c->entry_;
  c->entry_ = nullptr;
  c->childIndex_ = -1;
  if (!e) return;
  if (e->standalone == c) {
    // Frees e, so nothing may use it afterwards.
    DestroyEntry(e);
    return;
  }
  auto& list = e->colliders;
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  // Closes the gap: if the middle one of children 0, 1, 2 leaves, the last goes from 2 to 1.
  for (size_t i = 0; i < list.size(); ++i) list[i]->childIndex_ = static_cast<int>(i);
  e->shapeDirty = true;
}

void Physics::Impl::AddBody(RigidBody* rb) {
  Entry* e = NewEntry();
  e->body = rb;
  e->moving = true;
  // Comes before the adoption below, because BodyFor ignores a body whose entry_ is null.
  rb->entry_ = e;
  const Transform& t = rb->transform();
  e->object->setWorldTransform(ToBt(t.Position(), t.Rotation()));
  e->object->setInterpolationWorldTransform(e->object->getWorldTransform());
  e->motion->pose = e->object->getWorldTransform();
  e->transformVersion = t.Version();
  // Solid colliders that stood alone below this body now belong to it.
  std::vector<Collider*> adopt;
  // BodyFor gives the nearest body, so colliders that sit below another body further down are left
  // to that one.
  for (auto* c : colliders)
    if (!c->IsTrigger() && c->entry_ && c->entry_->standalone == c && BodyFor(c) == rb) adopt.push_back(c);
  for (auto* c : adopt) {
    Detach(c);
    Attach(c);
  }
  // Runs even with no colliders, since this is also what applies the settings and puts the body
  // into the world.
  RebuildShape(e);
}

void Physics::Impl::RemoveBody(RigidBody* rb, bool reattach) {
  Entry* e = rb->entry_;
  if (!e) return;
  // Joints hold plain pointers to this entry, so they go first. Their components stay listed, and
  // Sync builds them again once the body is back.
  DestroyJointsOf(e);
  // A copy, because the entry and its list are gone by the time the colliders are attached again.
  std::vector<Collider*> orphans = e->colliders;
  for (auto* c : orphans) {
    c->entry_ = nullptr;
    c->childIndex_ = -1;
  }
  e->colliders.clear();
  // Must be null before the colliders are attached again, or BodyFor would hand them back to this
  // body.
  rb->entry_ = nullptr;
  DestroyEntry(e);
  if (reattach)
    for (auto* c : orphans) Attach(c);  // back to static
}

Entry* Physics::Impl::NewEntry() {
  auto e = std::make_unique<Entry>();
  e->motion = std::make_unique<physics_detail::PoseMotionState>();
  // Zero mass and an empty shape only fill the constructor's needs; RebuildShape installs the real
  // shape before the object first enters the world.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, nullptr);
  e->shape = std::make_unique<btEmptyShape>();
  info.m_collisionShape = e->shape.get();
  e->object = std::make_unique<btRigidBody>(info);
  // This is the way back from Bullet: the pair filter and CollectContacts cast it to Entry. The
  // entry is held by unique_ptr, so its address stays the same when the list grows.
  e->object->setUserPointer(e.get());
  Entry* raw = e.get();
  entries.push_back(std::move(e));
  return raw;
}

// Joints first, then the world, then the memory: Bullet would otherwise keep pointers to a freed
// object. The caller's pointer is dead on return.
void Physics::Impl::DestroyEntry(Entry* e) {
  DestroyJointsOf(e);
  RemoveFromWorld(e);
  auto it = std::find_if(entries.begin(), entries.end(), [e](const auto& p) { return p.get() == e; });
  if (it != entries.end()) entries.erase(it);
}

void Physics::Impl::AddToWorld(Entry* e) {
  if (e->inWorld) return;
  world->addRigidBody(e->object.get());
  e->inWorld = true;
}

void Physics::Impl::RemoveFromWorld(Entry* e) {
  if (!e->inWorld) return;
  world->removeRigidBody(e->object.get());
  e->inWorld = false;
}

// --- Impl: shapes and body settings ---

namespace {

// Height includes both round caps, while Bullet wants the cylinder between them. A capsule has one
// radius, so it takes the larger of the two scales across it. For height 2, radius 0.5 and scale
// (1, 2, 3) along y: r = 0.5 * 3 = 1.5 and cyl = 2 * 2 - 3 = 1. If the caps use up the height, cyl
// is 0.
std::unique_ptr<btCollisionShape> MakeShape(const CapsuleCollider& c, Vec3 s) {
  int axis = static_cast<int>(c.GetDirection());
  float along = std::fabs(axis == 0 ? s.x : axis == 1 ? s.y : s.z);
  float across = axis == 0 ? MaxAbs(s.y, s.z) : axis == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y);
  float r = std::max(1e-3f, c.Radius() * across);
  float cyl = std::max(0.0f, c.Height() * along - 2 * r);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
  return std::make_unique<btCapsuleShape>(r, cyl);
}

std::unique_ptr<btCollisionShape> MakeShape(const BoxCollider& c, Vec3 s) {
  Vec3 size = c.Size();
  // Bullet takes half extents: a size of 0.1 at scale 2 gives 0.1. A mirrored, negative scale
  // counts by its absolute value, and a flat side is raised to 1e-3 before halving.
  btVector3 half(std::max(1e-3f, std::fabs(size.x * s.x)) * 0.5f, std::max(1e-3f, std::fabs(size.y * s.y)) * 0.5f,
                 std::max(1e-3f, std::fabs(size.z * s.z)) * 0.5f);
  auto box = std::make_unique<btBoxShape>(half);
  // Bullet's default 4 cm margin would swallow a hand-sized box.
  box->setMargin(std::min(0.04f, 0.2f * half.minAxis()));
  return box;
}

std::unique_ptr<btCollisionShape> MakeShape(const SphereCollider& c, Vec3 s) {
  // A sphere cannot stretch, so the largest of the three scales sets its radius.
  float r = std::max(1e-3f, c.Radius() * std::max(MaxAbs(s.x, s.y), std::fabs(s.z)));
  return std::make_unique<btSphereShape>(r);
}

std::unique_ptr<btCollisionShape> MakeShapeFor(const Collider& c) {
  Vec3 scale = c.transform().LossyScale();
  if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) return MakeShape(*cap, scale);
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) return MakeShape(*box, scale);
  if (auto* sph = dynamic_cast<const SphereCollider*>(&c)) return MakeShape(*sph, scale);
  return std::make_unique<btEmptyShape>();
}

}  // namespace

// Replaces the entry's shape and puts the object back into the world. A standalone collider gets
// its flags and material here, a body gets the rest from ApplyBodySettings. The entry may be in or
// out of the world beforehand; it is in it afterwards.
void Physics::Impl::RebuildShape(Entry* e) {
  e->shapeDirty = false;
  // Re-adding drops stale broadphase pairs and manifolds of the old shape.
  RemoveFromWorld(e);
  e->childShapes.clear();
  std::unique_ptr<btCollisionShape> shape;
  if (e->standalone) {
    Collider* c = e->standalone;
    // Bullet poses carry no scale, so it is worked into the offset: a centre of (0, 1, 0) at scale
    // 2 sits 2 above the origin.
    Vec3 center = Vec3::Scale(c->Center(), c->transform().LossyScale());
    auto leaf = MakeShapeFor(*c);
    if (center == Vec3{}) {
      shape = std::move(leaf);
    } else {
      auto compound = std::make_unique<btCompoundShape>(false, 1);
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(center)), leaf.get());
      // btCompoundShape does not own its children, so the entry has to keep them alive.
      e->childShapes.push_back(std::move(leaf));
      shape = std::move(compound);
    }
    int flags = e->object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e->object->setCollisionFlags(flags);
    e->object->setFriction(c->GetMaterial().friction);
    e->object->setRestitution(c->GetMaterial().restitution);
  } else if (e->colliders.empty()) {
    shape = std::make_unique<btEmptyShape>();
  } else {
    const Transform& bt = e->body->transform();
    Quat invRot = bt.Rotation().Inverse();
    Vec3 origin = bt.Position();
    // With no offset or turn relative to the body, the one shape can serve directly without a
    // compound around it.
    bool single = e->colliders.size() == 1 && &e->colliders[0]->gameObject() == &e->body->gameObject() &&
                  e->colliders[0]->Center() == Vec3{};
    if (single) {
      shape = MakeShapeFor(*e->colliders[0]);
    } else {
      auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(e->colliders.size()));
      for (Collider* c : e->colliders) {
        const Transform& ct = c->transform();
        Vec3 worldCenter = ct.TransformPoint(c->Center());
        // Takes the centre into the body's frame by position and rotation alone: for an unrotated
        // body at (5, 0, 0), a centre at (5, 1, 0) becomes (0, 1, 0). Scale is already in the
        // world centre and in the leaf shape.
        Vec3 localPos = invRot * (worldCenter - origin);
        Quat localRot = (invRot * ct.Rotation()).Normalized();
        auto leaf = MakeShapeFor(*c);
        compound->addChildShape(ToBt(localPos, localRot), leaf.get());
        e->childShapes.push_back(std::move(leaf));
      }
      shape = std::move(compound);
    }
    // One material per Bullet object: the first collider's.
    e->object->setFriction(e->colliders[0]->GetMaterial().friction);
    e->object->setRestitution(e->colliders[0]->GetMaterial().restitution);
  }
  // Comes before the assignment below, which frees the old shape; the object must not point at it
  // by then.
  e->object->setCollisionShape(shape.get());
  e->shape = std::move(shape);
  // Needs e->shape to be the new one, as inertia and bounding sphere are computed from it.
  if (e->body) ApplyBodySettings(e);
  else {
    int flags = e->object->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    // As a kinematic object a moved collider has a velocity and pushes the bodies it meets; as a
    // static one it would have none.
    flags |= e->moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    e->object->setCollisionFlags(flags);
    e->motion->pose = e->object->getWorldTransform();
    e->object->setMotionState(e->moving ? e->motion.get() : nullptr);
    e->object->forceActivationState(e->moving ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  }
  AddToWorld(e);
}

void Physics::Impl::ApplyBodySettings(Entry* e) {
  const RigidBody::Def& d = e->body->def_;
  btRigidBody* o = e->object.get();
  // setMassProps flags zero-mass bodies static, so the flags are set after it.
  int flags = o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (d.isKinematic) {
    o->setMassProps(0, btVector3(0, 0, 0));
    o->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    e->motion->pose = o->getWorldTransform();  // setMotionState reads the pose back
    o->setMotionState(e->motion.get());
    o->setLinearVelocity(btVector3(0, 0, 0));
    o->setAngularVelocity(btVector3(0, 0, 0));
    o->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    float mass = std::max(1e-3f, d.mass);
    // An empty shape yields no inertia, and Bullet treats zero inertia as unable to turn. A
    // stand-alone value is used instead: mass 2 gives 0.2 about each axis.
    if (e->colliders.empty()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
    else e->shape->calculateLocalInertia(mass, inertia);
    o->setMassProps(mass, inertia);
    o->setCollisionFlags(flags);
    o->setMotionState(nullptr);
    o->updateInertiaTensor();
    // setActivationState would not leave DISABLE_DEACTIVATION, the state a body has after being
    // kinematic, so the change is forced.
    o->forceActivationState(e->body->neverSleep_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    o->setDeactivationTime(0);
  }
  // Bullet multiplies the velocity by (1 - damping) to the power dt, so 1 stops a body within a
  // step and a drag of 3 acts like 1.
  o->setDamping(std::clamp(d.drag, 0.0f, 1.0f), std::clamp(d.angularDrag, 0.0f, 1.0f));
  if (d.useGravity) {
    o->setFlags(o->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    o->setGravity(world->getGravity());
  } else {
    // Zero gravity alone would not last: addRigidBody gives a dynamic body the world's gravity
    // again unless this flag is set.
    o->setFlags(o->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    o->setGravity(btVector3(0, 0, 0));
  }
  if (d.continuousCollision && !d.isKinematic) {
    btVector3 center;
    btScalar radius = 0;
    e->shape->getBoundingSphere(center, radius);
    // The sweep starts when a body moves more than half its bounding radius in a step. A radius of
    // 0.2 gives a threshold of 0.1 and a swept sphere of 0.08.
    o->setCcdMotionThreshold(radius * 0.5f);
    o->setCcdSweptSphereRadius(radius * 0.4f);
  } else {
    // A threshold of zero switches the sweep off.
    o->setCcdMotionThreshold(0);
  }
  if (e->inWorld) {
    // Bullet files bodies into static or dynamic groups when they are added.
    RemoveFromWorld(e);
    AddToWorld(e);
  }
}

bool Physics::Impl::PairAllowed(const Entry* a, const Entry* b) const {
  // Two objects that cannot move need no contacts. Body entries count as moving, kinematic ones
  // included.
  if (!a->moving && !b->moving) return false;
  // A trigger riding on a body never reports that body.
  auto owner = [this](const Entry* e) -> const RigidBody* {
    return e->body ? e->body : BodyFor(e->standalone);
  };
  const RigidBody* oa = owner(a);
  // Two colliders without a body both have a null owner, which must not count as the same one.
  if (oa && oa == owner(b)) return false;
  int la = a->Object().Layer() & 31, lb = b->Object().Layer() & 31;
  // For layers 2 and 5 this reads bit 5 of layerIgnore[2]. A body's colliders go by the layer of
  // the body's object.
  if ((layerIgnore[la] >> lb) & 1u) return false;
  const auto& ignoredPairs = ignored->pairs;
  if (!ignoredPairs.empty()) {
    auto ids = [](const Entry* e) {
      std::vector<uint64_t> out;
      if (e->standalone) out.push_back(e->standalone->Id());
      for (auto* c : e->colliders) out.push_back(c->Id());
      return out;
    };
    // The broadphase decides for whole objects, so one ignored pair of colliders between two
    // bodies stops contact between all their colliders. minmax puts the ids in the order the list
    // uses.
    for (uint64_t x : ids(a))
      for (uint64_t y : ids(b))
        if (std::binary_search(ignoredPairs.begin(), ignoredPairs.end(), std::pair<uint64_t, uint64_t>(std::minmax(x, y))))
          return false;
  }
  return true;
}

// --- Impl: stepping ---

void Physics::Impl::Sync() {
  for (auto& up : entries) {
    Entry* e = up.get();
    if (e->shapeDirty) RebuildShape(e);
    // Removing drops the pairs Bullet has cached, and adding makes it ask the filter again.
    if (e->refilter && e->inWorld) {
      RemoveFromWorld(e);
      AddToWorld(e);
    }
    e->refilter = false;
  }
  for (auto& up : entries) {
    Entry* e = up.get();
    const Transform& t = e->Object().transform();
    uint64_t v = t.Version();
    // Nothing has moved since the version was last recorded. Without this test each simulated body
    // would be woken at every step.
    if (v == e->transformVersion) continue;
    e->transformVersion = v;
    btTransform pose = ToBt(t.Position(), t.Rotation());
    btRigidBody* o = e->object.get();
    if (e->standalone && !e->moving) {
      // A static collider that moves is carried along as kinematic from now on.
      e->moving = true;
      e->object->setWorldTransform(pose);
      // Both poses are equal, so this first move is a jump and gives the collider no velocity.
      e->object->setInterpolationWorldTransform(pose);
      e->motion->pose = pose;
      RebuildShape(e);
      continue;
    }
    bool kinematic = e->standalone || e->body->def_.isKinematic;
    if (kinematic) {
      e->motion->pose = pose;
      // The interpolation pose stays behind here, and Bullet takes the velocity from the
      // difference. A dynamic body, below, has both poses moved and keeps the velocity it had.
      o->setWorldTransform(pose);
    } else {
      o->setWorldTransform(pose);
      o->setInterpolationWorldTransform(pose);
      o->activate(true);
    }
    if (e->inWorld) world->updateSingleAabb(o);
  }
  // Joints last: their frames are taken from the bodies' poses, which must
  // already be where the objects were moved since the last step (a fighter
  // built and then placed would otherwise hinge its limbs about a point
  // metres away).
  for (auto* j : jointComponents)
    if (!j->entry_) BuildJoint(j);
}

// The order matters: velocities are saved before the solver changes them, Project corrects the
// joints before WriteBack copies poses to the transforms, and contacts are only queued here for
// Deliver.
void Physics::Impl::Step(float dt) {
  Sync();
  for (auto& up : entries) {
    Entry* e = up.get();
    if (!e->body || e->body->def_.isKinematic) continue;
    btRigidBody* o = e->object.get();
    float maxW = e->body->def_.maxAngularVelocity;
    btVector3 w = o->getAngularVelocity();
    // Scales the whole vector so the axis of spin is kept: (0, 0, 20) with a limit of 10 becomes
    // (0, 0, 10). A limit of zero or less means none.
    if (maxW > 0 && w.length2() > maxW * maxW) o->setAngularVelocity(w * (maxW / w.length()));
  }
  for (auto& up : entries) {
    up->linearBefore = up->object->getLinearVelocity();
    up->angularBefore = up->object->getAngularVelocity();
  }
  // A dt of 0 simulates and counts nothing, but the sync, projection and contact passes still run.
  if (dt > 0) {
    // One step of exactly dt: the frame loop already scaled it for slow motion.
    world->stepSimulation(dt, 0, dt);
    ++steps;
    simulated += dt;
  }
  Project();
  WriteBack();
  CollectContacts();
}

void Physics::Impl::WriteBack() {
  // Parents first, so a child's recorded version is taken after its parent moved.
  std::vector<std::pair<int, Entry*>>& order = writeOrder;
  order.clear();
  for (auto& up : entries) {
    Entry* e = up.get();
    // Kinematic bodies are left out, because their transforms drive them and not the other way
    // round.
    if (e->body && !e->body->def_.isKinematic) order.emplace_back(DepthOf(e->body->transform()), e);
  }
  // A stable sort keeps creation order among bodies of equal depth, so runs stay repeatable.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, e] : order) {
    Transform& t = e->body->transform();
    const btTransform& w = e->object->getWorldTransform();
    t.SetPosition(FromBt(w.getOrigin()));
    t.SetRotation(FromBt(w.getRotation()).Normalized());
    // The two writes above changed the version; recording it stops Sync from reading them back as
    // an outside move.
    e->transformVersion = t.Version();
  }
}

// --- Physics: public face ---

Physics::Physics() : Physics(Settings{}) {}

Physics::Physics(Settings settings) : impl_(std::make_unique<Impl>(settings)) {}

Physics::~Physics() = default;

void Physics::Install(World& world) {
  world.services().physics = this;
  // Added once only, or a second Install would have the world step the physics twice.
  if (!world.FindSystem<Physics>()) world.AddSystem(this);
}

Vec3 Physics::Gravity() const { return FromBt(impl_->world->getGravity()); }

void Physics::SetGravity(Vec3 gravity) {
  impl_->world->setGravity(ToBt(gravity));
  for (auto& e : impl_->entries)
    if (e->body && e->body->UseGravity() && !e->body->IsKinematic()) {
      // Bullet's own setGravity reaches only active bodies. Sleeping ones are given the value here
      // and woken, so that they respond to it.
      e->object->setGravity(ToBt(gravity));
      e->object->activate(true);
    }
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (ignore) {
    // Set in both rows, because PairAllowed reads only the row of whichever entry comes first.
    impl_->layerIgnore[a] |= 1u << b;
    impl_->layerIgnore[b] |= 1u << a;
  } else {
    impl_->layerIgnore[a] &= ~(1u << b);
    impl_->layerIgnore[b] &= ~(1u << a);
  }
  // Pairs already found were let through under the old rule: file everything afresh.
  for (auto& e : impl_->entries) {
    if (!e->inWorld) continue;
    impl_->RemoveFromWorld(e.get());
    impl_->AddToWorld(e.get());
  }
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
  std::pair<uint64_t, uint64_t> key = std::minmax(a.Id(), b.Id());
  auto& list = impl_->ignored->pairs;
  // Lets a collider's destructor take its pairs out even when it is no longer registered, without
  // keeping the list alive.
  a.ignoredIn_ = impl_->ignored;
  b.ignoredIn_ = impl_->ignored;
  // One search gives both the test for presence and the place to insert, which keeps the list
  // sorted for PairAllowed.
  auto it = std::lower_bound(list.begin(), list.end(), key);
  bool present = it != list.end() && *it == key;
  if (ignore && !present) list.insert(it, key);
  else if (!ignore && present) list.erase(it);
  else return;
  // Only flagged, so many calls for one fighter cost a single re-add in the next Sync.
  if (a.entry_) a.entry_->refilter = true;
  if (b.entry_) b.entry_->refilter = true;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->layerIgnore[a] >> b) & 1u;
}

int64_t Physics::StepCount() const { return impl_->steps; }
double Physics::SimulatedTime() const { return impl_->simulated; }
int Physics::ObjectCount() const { return static_cast<int>(impl_->entries.size()); }
size_t Physics::IgnoredPairCount() const { return impl_->ignored->pairs.size(); }

void Physics::FixedStep(World&, float dt) { impl_->Step(dt); }

// Callbacks go out apart from Step, so they can move, disable or destroy things while Bullet is
// not inside a step.
void Physics::AfterFixedStep(World&) { impl_->Deliver(); }

}  // namespace pc
