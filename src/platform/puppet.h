#pragma once
// The puppet: an active ragdoll that follows an animated skeleton.
//
// Rules of use:
// - Add a Puppet to an (empty) object; it builds one child object per
//   muscle, each with a RigidBody, a collider and (except the first) a
//   ConfigurableJoint to the muscle of the nearest bone above. The first
//   child is the root muscle (the hips): knock-out impulses go to its body.
//   Muscles start at their bones' poses and carry the bones' names.
// - Every fixed step the muscles are driven towards the pose the Animator
//   gives the bones (a velocity-level spring per muscle, position and
//   rotation, stiffness set by the pin weight: 1 follows tightly, 0.6 sways,
//   0 is a ragdoll). After the frame's updates the bones are put where the
//   muscles are, so what is drawn is the simulated body.
// - Kinematic: the muscles follow the animation exactly and push others
//   without being pushed; the bones show the animation itself.
// - Kill(): limp for good, joints kept. IsAlive() is false from then on.
// - A puppet's own muscles never collide with each other; colliders added to
//   muscle objects later do unless passed to IgnoreCollisionsWith.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/ref.h"
#include "platform/scene.h"

namespace pc {

/// One simulated part of the body, following one bone.
struct MuscleDef {
  enum class Shape { Capsule, Box, Sphere };
  std::string bone{};              ///< bone name in the target skeleton
  Shape shape = Shape::Capsule;
  float radius = 0.05f;            ///< capsule or sphere, metres
  float length = 0.3f;             ///< capsule, end to end, metres
  Vec3 size{0.2f, 0.2f, 0.2f};     ///< box edges, metres
  CapsuleCollider::Direction direction = CapsuleCollider::Direction::Y;
  Vec3 center{};                   ///< shape centre in the bone's local space
  float mass = 1;                  ///< kg
  // The joint to the parent muscle, in the bone's local space, at the bone's origin.
  Vec3 jointAxis{1, 0, 0};         ///< twist axis
  Vec3 jointSecondaryAxis{0, 1, 0};
  float lowTwistLimit = -20;       ///< degrees
  float highTwistLimit = 20;
  float swing1Limit = 30;          ///< ± degrees about the secondary axis
  float swing2Limit = 30;          ///< ± degrees about the third axis
  std::string tag{};               ///< the muscle object's tag ("Hand"); empty keeps "Untagged"
  int layer = -1;                  ///< -1: the puppet object's layer
};

struct PuppetDef {
  std::vector<MuscleDef> muscles{};  ///< the first is the root; parents before children
  float pinWeight = 1;             ///< 0..1, see SetPinWeight
  float stiffness = 8;             ///< Hz of the follow spring at pin weight 1
  float damping = 1;               ///< damping ratio of the spring (1 = no overshoot)
  float drag = 0.02f;              ///< muscle body damping, see RigidBody::Def
  float angularDrag = 0.1f;
  float maxAngularVelocity = 40;   ///< rad/s per muscle
  float friction = 0.6f;
};

class Puppet : public Component {
 public:
  /// `skeletonRoot`: the top bone of the animated skeleton (its parent's pose
  /// places the whole target). `animator`: where the target pose comes from;
  /// null holds the rest pose. Bones named by muscles but absent are logged
  /// and skipped.
  Puppet(PuppetDef def, Transform& skeletonRoot, Animator* animator);
  ~Puppet() override;

  /// How firmly the muscles follow the animation: 1 tightly, lower looser
  /// (the spring's frequency scales with it), 0 not at all. Clamped to 0..1.
  /// Ignored once killed.
  void SetPinWeight(float weight);
  float PinWeight() const;

  /// Kinematic muscles follow the animation exactly. Switching back lets them
  /// be simulated again from rest, at the animated pose.
  void SetKinematic(bool kinematic);
  bool IsKinematic() const;

  /// Only for puppets whose bones no collider, camera or rule reads: when
  /// culled, the muscles are simulated as ever but the bones are not put
  /// where they are (they keep the animated pose).
  void SetCulling(PoseCulling culling);

  /// Goes limp for good (pin weight 0, joints kept, kinematic off).
  void Kill();
  /// False once Kill has taken effect (at once).
  bool IsAlive() const;

  int MuscleCount() const;
  /// Muscle object i (0 = root), or nullptr.
  SceneObject* MuscleObject(int i) const;
  RigidBody* Body(int i) const;
  /// The root muscle's body (the hips).
  RigidBody* RootBody() const { return Body(0); }
  /// The muscle that follows `bone`, or nullptr.
  SceneObject* MuscleFor(std::string_view bone) const;
  /// World pose the animation asks of muscle i as of the last fixed step.
  Vec3 TargetPosition(int i) const;
  Quat TargetRotation(int i) const;
  /// Mean distance between muscles and their targets, metres (a moving
  /// animation adds the distance its target covers in one step).
  float TrackingError() const;
  /// Exempts a collider added later (a head's trigger, a hand pad) from
  /// touching this puppet's own muscles, as the built ones are.
  void IgnoreCollisionsWith(const Collider& collider);

  void Awake() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// --- Humanoid rig ---

/// Sizes of a standing humanoid, metres. The skeleton faces +z, up is +y.
struct HumanoidProportions {
  float hipHeight = 1.0f;      ///< hips above the skeleton's origin (feet just touch 0)
  float spineLength = 0.45f;   ///< hips to the base of the neck
  float neckLength = 0.1f;
  float headRadius = 0.11f;
  float shoulderWidth = 0.38f; ///< between the shoulder joints
  float hipWidth = 0.2f;       ///< between the hip joints
  float upperArmLength = 0.28f;
  float lowerArmLength = 0.26f;
  float handLength = 0.17f;
  float upperLegLength = 0.44f;
  float lowerLegLength = 0.43f;
  float footLength = 0.24f;
  float limbRadius = 0.05f;    ///< arm thickness; legs and body scale from it
  float mass = 70;             ///< kg, shared out like a person's
};

/// Bones: Hips, Spine, Chest, Neck, Head, Left/Right UpperArm, LowerArm,
/// Hand, Left/Right UpperLeg, LowerLeg, Foot (left is -x). Arms hang down.
SkeletonDef MakeHumanoidSkeleton(const HumanoidProportions& p = {});
/// 15 muscles on those bones (all but Spine and Neck) with human-ish limits:
/// knees and elbows bend one way, the head turns and nods.
PuppetDef MakeHumanoidPuppet(const HumanoidProportions& p = {});

}  // namespace pc
