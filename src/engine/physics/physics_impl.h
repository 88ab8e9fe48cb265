#pragma once
// Inside of Physics: the Bullet world and the bookkeeping that ties Bullet
// objects to our components. Only src/engine/physics includes this.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics.h"

namespace pc {
namespace physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q.Normalized()), ToBt(p)); }

/// Kinematic bodies and moved static colliders hand Bullet their next pose
/// through this, so Bullet derives their velocity from the move.
struct PoseMotionState : btMotionState {
  btTransform pose = btTransform::getIdentity();
  void getWorldTransform(btTransform& out) const override { out = pose; }
  void setWorldTransform(const btTransform&) override {}
};

/// One Bullet object: either a RigidBody with its solid colliders, or a
/// collider standing alone (static, moved-static or trigger).
struct Entry {
  RigidBody* body = nullptr;          ///< set for a body entry
  Collider* standalone = nullptr;     ///< set for a standalone collider
  std::vector<Collider*> colliders;   ///< a body's solid colliders, by child index
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::unique_ptr<PoseMotionState> motion;
  std::unique_ptr<btRigidBody> object;
  uint64_t transformVersion = 0;      ///< transform version we last read or wrote
  bool shapeDirty = true;
  bool moving = false;                ///< can move: a body, or a static collider that was moved
  bool inWorld = false;
  bool refilter = false;              ///< pair rules changed: re-add before the next step
  btVector3 linearBefore{0, 0, 0};   ///< velocities going into the last step
  btVector3 angularBefore{0, 0, 0};

  SceneObject& Object() const;
  /// The collider hit at compound child `index` (or the standalone one).
  Collider* ColliderAt(int index) const;
};

/// One Bullet constraint for a ConfigurableJoint.
struct JointEntry {
  ConfigurableJoint* joint = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  Entry* child = nullptr;   ///< the joint's own body
  Entry* parent = nullptr;  ///< connected body, or nullptr for the world
  btTransform frameInChild;
  btTransform frameInParent;  ///< in world space when parent is null
  float maxLimit = 0;         ///< widest angular limit, degrees
};

struct PendingContact {
  Ref<Component> a, b;  ///< colliders
  bool trigger = false;
  bool enter = true;
  Vec3 point{}, normalOnB{};
  Vec3 relativeVelocity{};  ///< b's velocity minus a's at the point
  float impulse = 0;
};

/// Collider pairs told to ignore each other, sorted by (lower id, higher id).
/// Shared with the colliders in it, which leave it when they go.
struct IgnoredPairs {
  std::vector<std::pair<uint64_t, uint64_t>> pairs;
  void Forget(uint64_t id) {
    std::erase_if(pairs, [id](const auto& p) { return p.first == id || p.second == id; });
  }
};

}  // namespace physics_detail

struct Physics::Impl {
  explicit Impl(const Physics::Settings& s);
  ~Impl();

  Physics::Settings settings;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<std::unique_ptr<physics_detail::Entry>> entries;      ///< creation order
  std::vector<std::unique_ptr<physics_detail::JointEntry>> joints;  ///< creation order
  std::vector<Collider*> colliders;   ///< registered colliders
  std::vector<ConfigurableJoint*> jointComponents;
  uint32_t layerIgnore[32] = {};      ///< bit b of [a]: layers a and b ignore each other
  std::shared_ptr<physics_detail::IgnoredPairs> ignored = std::make_shared<physics_detail::IgnoredPairs>();

  /// Touching pairs after the last step, as sorted (lower id, higher id).
  std::vector<std::pair<uint64_t, uint64_t>> touching;
  std::vector<physics_detail::PendingContact> pending;
  int64_t steps = 0;
  double simulated = 0;
  /// WriteBack's bodies by depth, refilled every step (kept for its room).
  std::vector<std::pair<int, physics_detail::Entry*>> writeOrder;

  // Registration (called by the components).
  void AddCollider(Collider* c);
  /// With forget (the collider is going for good) its ignore pairs go too.
  void RemoveCollider(Collider* c, bool forget = false);
  void AddBody(RigidBody* rb);
  /// With reattach false (teardown) its colliders are left unfiled.
  void RemoveBody(RigidBody* rb, bool reattach = true);
  void AddJoint(ConfigurableJoint* j);
  void RemoveJoint(ConfigurableJoint* j);
  void DetachAll();

  // Structure.
  void Attach(Collider* c);
  void Detach(Collider* c);
  RigidBody* BodyFor(const Collider* c) const;
  physics_detail::Entry* NewEntry();
  void DestroyEntry(physics_detail::Entry* e);
  void AddToWorld(physics_detail::Entry* e);
  void RemoveFromWorld(physics_detail::Entry* e);
  void RebuildShape(physics_detail::Entry* e);
  void ApplyBodySettings(physics_detail::Entry* e);
  void BuildJoint(ConfigurableJoint* j);
  void DestroyJoint(ConfigurableJoint* j);
  void DestroyJointsOf(physics_detail::Entry* e);

  // Stepping.
  void Sync();  ///< shapes, joints and moved transforms, before a step or ray
  void Step(float dt);
  void Project();
  void WriteBack();
  void CollectContacts();
  void Deliver();

  bool PairAllowed(const physics_detail::Entry* a, const physics_detail::Entry* b) const;
};

}  // namespace pc
