#pragma once
// Rigid bodies, colliders, contacts, raycasts and joints, simulated by the
// engine (Bullet underneath) on the frame loop's fixed step.
//
// Rules of use:
// - One `Physics` per World. Put it in the Services table and register it as
//   a system (Physics::Install does both) before creating physical objects;
//   components added while no Physics is installed stay inert.
// - A `RigidBody` makes its object move under simulation. Every enabled
//   `Collider` on that object, or on a child object that has no RigidBody of
//   its own, becomes part of the body's shape (solid colliders only; triggers
//   always stand alone). A collider with no RigidBody above it is static: the
//   floor, the table. A static collider whose transform is moved is carried
//   along as a kinematic collider from then on.
// - The simulation advances only in FixedStep, by exactly the fixed step it
//   is handed (0.02 s, or 0.002 s in slow motion): one Bullet step, no
//   sub-stepping and no interpolation. Dynamic bodies then write their pose to
//   their transform; kinematic bodies read theirs before the step. Moving a
//   dynamic body's transform by hand teleports the body.
// - Contacts are delivered in AfterFixedStep to components that derive from
//   `ContactHandler` (enabled ones), on the collider's object and on its
//   body's object. A
//   pair reports its enter once and then stays quiet until it separates.
//   Pairs are reported whenever at least one side can move (has a RigidBody
//   or is a moved static collider); triggers report overlaps, solid pairs
//   report collisions.
// - Disabling a collider (SetEnabled(false), or deactivating its object)
//   takes it out of contacts and raycasts at once.
// - Determinism: same scene, same inputs, same step sizes give bit-identical
//   results; nothing reads a wall clock.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene.h"

namespace pc {

class Physics;
class RigidBody;
class Collider;
namespace physics_detail {
struct Entry;
struct JointEntry;
struct IgnoredPairs;
}  // namespace physics_detail

// --- Contacts ---

/// A solid contact as one side sees it.
struct Collision {
  Collider* collider = nullptr;    ///< the other collider (valid during the callback)
  RigidBody* rigidbody = nullptr;  ///< the other collider's body, or nullptr when static
  Collider* thisCollider = nullptr;
  Vec3 point{};                    ///< world position of the deepest contact point
  Vec3 normal{};                   ///< unit, pointing from the other collider towards this one
  Vec3 relativeVelocity{};         ///< other's velocity minus this one's at the point, m/s
  float impulse = 0;               ///< sum of the solver's normal impulses this step, N·s

  /// The other collider's object (its Tag() is what the game filters on).
  SceneObject& gameObject() const;
};

/// Implemented by components that want contact callbacks. All hooks run in
/// AfterFixedStep, after the whole step was simulated; destroying or
/// disabling things from inside is safe (later callbacks of a collider that
/// was disabled meanwhile are dropped).
class ContactHandler {
 public:
  virtual ~ContactHandler() = default;
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(Collider& /*other*/) {}
  /// `other` entered one of this object's trigger volumes, or this object's
  /// collider entered `other`'s trigger.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
};

// --- Raycasts ---

/// Every layer.
constexpr uint32_t kAllLayers = 0xffffffffu;

struct RaycastHit {
  Collider* collider = nullptr;    ///< valid until the next fixed step or a collider change
  RigidBody* rigidbody = nullptr;  ///< nullptr for a static collider
  Vec3 point{};
  Vec3 normal{};                   ///< unit surface normal at the hit
  float distance = 0;              ///< metres along the ray
};

// --- Colliders ---

/// Base of every collider. Construct one of the concrete kinds below.
class Collider : public Component {
 public:
  /// Shared settings of every collider kind.
  struct Material {
    float friction = 0.6f;     ///< Coulomb friction, usually 0..1
    float restitution = 0.0f;  ///< bounciness 0..1
  };

  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  /// A trigger detects overlaps (OnTriggerEnter) but never pushes anything.
  void SetTrigger(bool trigger);
  /// Offset of the shape from the object's origin, in the object's local space.
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 center);
  const Material& GetMaterial() const { return material_; }
  void SetMaterial(Material material);

  /// The body this collider is part of (or that carries this trigger), or nullptr.
  RigidBody* AttachedRigidbody() const;

  /// Engine-internal registration id (never reused within a run).
  uint64_t Id() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  enum class Kind { Capsule, Box, Sphere };
  Collider(Kind kind, Vec3 center, bool isTrigger, Material material);
  /// A shape setting changed: the engine rebuilds the shape before the next step or ray.
  void ShapeChanged();

 private:
  friend class Physics;
  Kind kind_;
  Vec3 center_;
  bool isTrigger_;
  Material material_;
  uint64_t id_;
  Physics* physics_ = nullptr;  ///< set while registered
  physics_detail::Entry* entry_ = nullptr;  ///< own entry, or its body's
  int childIndex_ = -1;                     ///< place in its body's shape
  /// The list of ignored pairs this collider is in, if any: it leaves it when
  /// it goes, registered or not (a collider switched off and then destroyed
  /// would otherwise stay in it for good).
  mutable std::weak_ptr<physics_detail::IgnoredPairs> ignoredIn_;
};

/// A capsule: a cylinder of `height` total (caps included) along `direction`.
class CapsuleCollider : public Collider {
 public:
  enum class Direction { X = 0, Y = 1, Z = 2 };
  struct Def {
    float radius = 0.5f;   ///< metres, > 0
    float height = 2.0f;   ///< metres, end to end; less than 2*radius is a sphere
    Direction direction = Direction::Y;
    Vec3 center{};
    bool isTrigger = false;
    Material material{};
  };
  CapsuleCollider() : CapsuleCollider(Def{}) {}
  explicit CapsuleCollider(Def def);

  float Radius() const { return radius_; }
  /// Takes effect at the next step or ray. Non-positive values are clamped to 1 mm.
  void SetRadius(float radius);
  float Height() const { return height_; }
  void SetHeight(float height);
  Direction GetDirection() const { return direction_; }

 private:
  friend class Physics;
  float radius_;
  float height_;
  Direction direction_;
};

/// A box of `size` (full edge lengths) in the object's local axes.
class BoxCollider : public Collider {
 public:
  struct Def {
    Vec3 size{1, 1, 1};  ///< metres, each > 0
    Vec3 center{};
    bool isTrigger = false;
    Material material{};
  };
  BoxCollider() : BoxCollider(Def{}) {}
  explicit BoxCollider(Def def);

  Vec3 Size() const { return size_; }
  void SetSize(Vec3 size);

 private:
  friend class Physics;
  Vec3 size_;
};

class SphereCollider : public Collider {
 public:
  struct Def {
    float radius = 0.5f;  ///< metres, > 0
    Vec3 center{};
    bool isTrigger = false;
    Material material{};
  };
  SphereCollider() : SphereCollider(Def{}) {}
  explicit SphereCollider(Def def);

  float Radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  friend class Physics;
  float radius_;
};

// --- Bodies ---

/// How AddForce interprets its vector (the usual four).
enum class ForceMode {
  Force,           ///< N, applied over the next step
  Acceleration,    ///< m/s², applied over the next step, mass ignored
  Impulse,         ///< N·s, at once: Δv = J / m
  VelocityChange,  ///< m/s, at once, mass ignored
};

/// A simulated body. Needs at least one solid collider on its object (or on
/// children without a body of their own) to touch anything.
class RigidBody : public Component {
 public:
  struct Def {
    float mass = 1.0f;              ///< kg, > 0 (ignored while kinematic)
    float drag = 0.0f;              ///< linear damping per second, 0..1
    float angularDrag = 0.05f;      ///< angular damping per second, 0..1
    bool useGravity = true;
    bool isKinematic = false;       ///< moved by its transform, pushes but is never pushed
    float maxAngularVelocity = 50;  ///< rad/s; keeps thrown ragdoll limbs from spinning up
    bool continuousCollision = true;///< sweep fast bodies so they do not tunnel through walls
  };
  RigidBody();
  explicit RigidBody(Def def);
  ~RigidBody() override;

  float Mass() const { return def_.mass; }
  /// kg; values <= 0 are clamped to 1 g.
  void SetMass(float mass);
  float Drag() const { return def_.drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return def_.angularDrag; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return def_.useGravity; }
  void SetUseGravity(bool on);
  bool IsKinematic() const { return def_.isKinematic; }
  /// Switching to kinematic stops the body where it is; back to dynamic it
  /// starts from rest and falls from its transform's pose.
  void SetKinematic(bool kinematic);
  float MaxAngularVelocity() const { return def_.maxAngularVelocity; }
  void SetMaxAngularVelocity(float radPerSecond);

  /// m/s, world space. Zero while not registered or kinematic.
  Vec3 Velocity() const;
  void SetVelocity(Vec3 v);
  /// rad/s, world space.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 w);
  /// Velocity of a world point moving with the body, m/s.
  Vec3 PointVelocity(Vec3 worldPoint) const;

  /// Adds a force through the centre of mass. Ignored while kinematic.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Adds a force at a world point (also spins the body).
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  /// N·m (Force) or N·m·s (Impulse), world space.
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  /// Shorthand for AddForce(impulse, ForceMode::Impulse): Δv = J / m at once.
  void ApplyImpulse(Vec3 impulse) { AddForce(impulse, ForceMode::Impulse); }
  void ApplyImpulseAtPosition(Vec3 impulse, Vec3 worldPoint) {
    AddForceAtPosition(impulse, worldPoint, ForceMode::Impulse);
  }

  /// The body's pose as simulated (equals the transform's after each step).
  Vec3 Position() const;
  Quat Rotation() const;
  /// Moves the body and its transform at once (no sweep, velocities kept).
  void Teleport(Vec3 position, Quat rotation);

  bool IsSleeping() const;
  void WakeUp();
  /// Keeps the body awake for good (puppets that are driven every step).
  void SetNeverSleep(bool neverSleep);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Physics;
  Def def_;
  bool neverSleep_ = false;
  Physics* physics_ = nullptr;
  physics_detail::Entry* entry_ = nullptr;  ///< engine state while registered
};

// --- Joints ---

/// Joins this object's RigidBody (the child limb) to `connectedBody` (the
/// parent) at `anchor`. The three linear axes are locked; the rotation is
/// limited per axis of the joint frame (x = `axis`, the twist; y =
/// `secondaryAxis`; z = their cross product), relative to the pose the two
/// bodies had when the joint was built.
class ConfigurableJoint : public Component {
 public:
  enum class ProjectionMode { None, PositionAndRotation };
  struct Def {
    Ref<RigidBody> connectedBody;   ///< the parent; null pins to the world
    Vec3 anchor{};                  ///< in this object's local space
    Vec3 axis{1, 0, 0};             ///< twist axis, local
    Vec3 secondaryAxis{0, 1, 0};    ///< local; made perpendicular to axis
    float lowTwistLimit = -30;      ///< degrees about axis, >= -180
    float highTwistLimit = 30;      ///< degrees, >= lowTwistLimit
    float swing1Limit = 30;         ///< ± degrees about the secondary axis, 0..85
    float swing2Limit = 30;         ///< ± degrees about the third axis, 0..85
    ProjectionMode projectionMode = ProjectionMode::None;
    float projectionDistance = 0.1f;///< metres of anchor drift tolerated before snapping back
    float projectionAngle = 20;     ///< degrees past the limits tolerated before snapping back
  };
  ConfigurableJoint();
  explicit ConfigurableJoint(Def def);
  ~ConfigurableJoint() override;

  RigidBody* ConnectedBody() const { return def_.connectedBody.Get(); }
  ProjectionMode GetProjectionMode() const { return def_.projectionMode; }
  void SetProjectionMode(ProjectionMode mode) { def_.projectionMode = mode; }
  float ProjectionDistance() const { return def_.projectionDistance; }
  void SetProjectionDistance(float metres) { def_.projectionDistance = metres; }
  float ProjectionAngle() const { return def_.projectionAngle; }
  void SetProjectionAngle(float degrees) { def_.projectionAngle = degrees; }
  const Def& Definition() const { return def_; }

  /// Distance between the two anchor points right now, metres (0 when unbuilt).
  float AnchorError() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Physics;
  Def def_;
  bool hasConnectedBody_ = false;  ///< built with a parent (so a lost one is not the world)
  Physics* physics_ = nullptr;
  physics_detail::JointEntry* entry_ = nullptr;
};

// --- The physics world ---

/// The simulation: a System on the frame loop and a service for queries.
class Physics : public System {
 public:
  struct Settings {
    Vec3 gravity{0, -9.81f, 0};  ///< m/s²
    int solverIterations = 10;   ///< more is stiffer ragdolls, slower steps
  };
  Physics();
  explicit Physics(Settings settings);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  /// Puts this Physics into the world's Services table and its systems.
  void Install(World& world);

  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);

  /// First collider hit along the ray within `maxDistance` metres (capped at
  /// 10 km), on a layer set in `layerMask` (bit n = layer n). Triggers are
  /// skipped unless `hitTriggers`. Disabled colliders are never hit.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                    uint32_t layerMask = kAllLayers, bool hitTriggers = false);

  /// These two colliders pass through each other and report nothing (a
  /// ragdoll's own limbs). Holds by collider id, across disable and enable.
  void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
  /// Pairs of layers whose colliders pass through each other (and report nothing).
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  /// Fixed steps simulated so far, and their summed game seconds.
  int64_t StepCount() const;
  double SimulatedTime() const;
  /// Number of bodies and standalone colliders in the simulation.
  int ObjectCount() const;
  /// Collider pairs told to ignore each other that are still remembered.
  size_t IgnoredPairCount() const;

  // System hooks (the frame loop calls these).
  void FixedStep(World& world, float dt) override;
  void AfterFixedStep(World& world) override;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend class Collider;
  friend class RigidBody;
  friend class ConfigurableJoint;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pc
