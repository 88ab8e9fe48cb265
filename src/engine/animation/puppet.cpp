// The puppet: muscles built from a skeleton, driven towards the animated pose.
#include <algorithm>
#include <cmath>

#include "engine/animation/pose_culling.h"
#include "platform/log.h"
#include "platform/puppet.h"
#include "platform/services.h"

namespace pc {

namespace {

constexpr float kTwoPi = 6.283185307179586f;
// Animation that jumps (a Play, a teleport) must not fling the muscles.
constexpr float kMaxTargetSpeed = 30.0f;
constexpr float kProjectionDistance = 0.02f;  // metres
constexpr float kMaxTargetSpin = 40.0f;

/// Rotation vector (axis × radians) of q, the short way round.
Vec3 RotationVector(Quat q) {
  q = q.Normalized();
  // q and -q are the same rotation, and a non-negative w picks the one of at most half a turn. A
  // 270 degree turn has w = -0.707 and becomes 90 degrees the other way.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  // Rounding can leave w slightly above 1, and the max keeps the square root from returning NaN.
  float s = std::sqrt(std::max(0.0f, 1 - q.w * q.w));
  float angle = 2 * std::atan2(s, q.w);
  // Near zero the sine of the half angle equals the half angle, so doubling the vector part gives
  // the result without dividing by a tiny s.
  if (s < 1e-6f) return Vec3{q.x, q.y, q.z} * 2.0f;
  return Vec3{q.x, q.y, q.z} * (angle / s);
}

// A zero vector fails the comparison for a non-negative max, so the division by its length is not
// reached.
Vec3 ClampLength(Vec3 v, float max) {
  float l = v.Length();
  return l > max ? v * (max / l) : v;
}

}  // namespace

// bonePos, boneRot and boneScale run parallel to the skeleton's bones, and Muscle::bone indexes
// all of them. Objects and bodies are held as Refs, so each use has to allow for a null Get().
struct Puppet::Impl {
  struct Muscle {
    int bone = -1;
    Ref<SceneObject> object;
    Ref<Component> body;
    Vec3 target{}, prevTarget{};
    Quat targetRot{}, prevTargetRot{};
  };

  PuppetDef def;
  Ref<SceneObject> skeletonRoot;
  Ref<Component> animator;
  Skeleton skeleton;
  std::vector<Muscle> muscles;
  std::vector<Vec3> bonePos;
  std::vector<Quat> boneRot;
  std::vector<Vec3> boneScale;
  float pin = 1;
  bool kinematic = false;
  bool alive = true;
  bool built = false;
  // Stays false until a first full FixedUpdate has stored the previous targets; until then the
  // target's own speed counts as zero.
  bool havePrev = false;
  bool simulated = false;  ///< physics is installed
  PoseCulling culling = PoseCulling::Never;

  RigidBody* BodyOf(const Muscle& m) const { return static_cast<RigidBody*>(m.body.Get()); }

  // Works out world poses from the animator's local poses, or the rest pose without one.
  // LateUpdate writes the simulated pose onto these same transforms, so reading their positions
  // back would make the muscles chase themselves.
  void ComputeTargets() {
    const auto& bones = skeleton.Bones();
    auto* anim = static_cast<Animator*>(animator.Get());
    for (size_t i = 0; i < bones.size(); ++i) {
      Transform* t = skeleton.BoneTransform(static_cast<int>(i));
      // A bone that is gone keeps its last computed world pose, which its children still build on.
      if (!t) continue;
      Vec3 lp = bones[i].restPosition;
      Quat lr = bones[i].restRotation;
      if (anim) anim->AnimatedLocalPose(*t, lp, lr);
      Vec3 ls = t->LocalScale();
      Vec3 pp{};
      Quat pr{};
      Vec3 ps{1, 1, 1};
      // Skeleton stores a parent before its children, so the parent's entry has already been
      // refreshed in this pass.
      if (bones[i].parent >= 0) {
        pp = bonePos[bones[i].parent];
        pr = boneRot[bones[i].parent];
        ps = boneScale[bones[i].parent];
      } else if (Transform* parent = t->Parent()) {
        pp = parent->Position();
        pr = parent->Rotation();
        ps = parent->LossyScale();
      }
      // The parent's scale stretches the offset before its rotation turns it: a parent at height 1
      // with scale 2 puts a child with offset 0.5 at height 2, if unrotated.
      bonePos[i] = pp + pr * Vec3::Scale(ps, lp);
      boneRot[i] = (pr * lr).Normalized();
      boneScale[i] = Vec3::Scale(ps, ls);
    }
    for (auto& m : muscles) {
      m.target = bonePos[m.bone];
      m.targetRot = boneRot[m.bone];
    }
  }
};

// Only stores its inputs; the bodies are made in Awake, so there are no muscles before that.
Puppet::Puppet(PuppetDef def, Transform& skeletonRoot, Animator* animator) : impl_(std::make_unique<Impl>()) {
  impl_->def = std::move(def);
  impl_->pin = math::Clamp01(impl_->def.pinWeight);
  impl_->skeletonRoot = skeletonRoot.object().GetRef();
  if (animator) impl_->animator = animator->GetRef();
}

Puppet::~Puppet() = default;

void Puppet::Awake() {
  Impl& im = *impl_;
  if (im.built) return;
  // Set before the root is checked, so a failed build is not tried again. The puppet then has no
  // muscles and FixedUpdate returns at once.
  im.built = true;
  SceneObject* root = im.skeletonRoot.Get();
  if (!root) {
    LogWarning("Puppet: the skeleton is gone");
    return;
  }
  im.skeleton = Skeleton(root->transform());
  size_t n = im.skeleton.Bones().size();
  im.bonePos.assign(n, Vec3{});
  im.boneRot.assign(n, Quat{});
  im.boneScale.assign(n, Vec3{1, 1, 1});
  im.simulated = services().physics != nullptr;

  std::vector<int> muscleOfBone(n, -1);
  std::vector<Collider*> colliders;
  for (const MuscleDef& md : im.def.muscles) {
    int bone = im.skeleton.IndexOf(md.bone);
    if (bone < 0) {
      LogWarning("Puppet: no bone \"" + md.bone + "\" for a muscle");
      continue;
    }
    if (muscleOfBone[bone] >= 0) continue;  // one muscle per bone
    int parentMuscle = -1;
    // Climbs past bones without a muscle to the nearest one that has it. In the humanoid, Chest
    // skips Spine and is joined to Hips. A parent's muscle must come earlier in the definition to
    // be found.
    for (int b = im.skeleton.Bones()[bone].parent; b >= 0 && parentMuscle < 0; b = im.skeleton.Bones()[b].parent)
      parentMuscle = muscleOfBone[b];

    Transform& boneT = *im.skeleton.BoneTransform(bone);
    // Muscle objects are siblings under the puppet rather than nested like the bones, so posing
    // one does not move the others.
    SceneObject& o = world().CreateObject(md.bone, &transform());
    if (!md.tag.empty()) o.SetTag(md.tag);
    o.SetLayer(md.layer >= 0 ? md.layer : gameObject().Layer());
    o.transform().SetPosition(boneT.Position());
    o.transform().SetRotation(boneT.Rotation());

    auto& body = o.AddComponent<RigidBody>(RigidBody::Def{.mass = md.mass,
                                                          .drag = im.def.drag,
                                                          .angularDrag = im.def.angularDrag,
                                                          .maxAngularVelocity = im.def.maxAngularVelocity});
    // FixedUpdate steers by setting velocities every step, so a living muscle has to stay awake.
    // Kill lifts this so that a limp body can come to rest.
    body.SetNeverSleep(true);
    Collider::Material mat{.friction = im.def.friction};
    Collider* col = nullptr;
    switch (md.shape) {
      case MuscleDef::Shape::Capsule:
        col = &o.AddComponent<CapsuleCollider>(CapsuleCollider::Def{
            .radius = md.radius, .height = md.length, .direction = md.direction, .center = md.center, .material = mat});
        break;
      case MuscleDef::Shape::Box:
        col = &o.AddComponent<BoxCollider>(BoxCollider::Def{.size = md.size, .center = md.center, .material = mat});
        break;
      case MuscleDef::Shape::Sphere:
        col = &o.AddComponent<SphereCollider>(
            SphereCollider::Def{.radius = md.radius, .center = md.center, .material = mat});
        break;
    }
    colliders.push_back(col);
    if (parentMuscle >= 0) {
      auto* parentBody = im.BodyOf(im.muscles[parentMuscle]);
      o.AddComponent<ConfigurableJoint>(ConfigurableJoint::Def{
          .connectedBody = parentBody->RefAs<RigidBody>(),
          .anchor = {},
          .axis = md.jointAxis,
          .secondaryAxis = md.jointSecondaryAxis,
          .lowTwistLimit = md.lowTwistLimit,
          .highTwistLimit = md.highTwistLimit,
          .swing1Limit = md.swing1Limit,
          .swing2Limit = md.swing2Limit,
          // Should projection be switched on, a limb snaps back well before
          // a gap shows between it and its parent.
          .projectionDistance = kProjectionDistance});
    }
    Impl::Muscle m;
    m.bone = bone;
    m.object = o.GetRef();
    m.body = body.GetRef();
    muscleOfBone[bone] = static_cast<int>(im.muscles.size());
    im.muscles.push_back(m);
  }
  // Neighbouring shapes overlap at the joints and would push each other apart, so every pair is
  // excluded, not just linked ones: 15 muscles make 105 pairs.
  if (Physics* physics = services().physics)
    for (size_t a = 0; a < colliders.size(); ++a)
      for (size_t b = a + 1; b < colliders.size(); ++b) physics->IgnoreCollision(*colliders[a], *colliders[b]);
  // Filling the targets here makes TargetPosition and TrackingError meaningful before the first
  // physics step.
  im.ComputeTargets();
  for (auto& m : im.muscles) {
    m.prevTarget = m.target;
    m.prevTargetRot = m.targetRot;
  }
}

void Puppet::FixedUpdate() {
  Impl& im = *impl_;
  if (im.muscles.empty()) return;
  im.ComputeTargets();
  float dt = time().fixedDeltaTime;
  if (dt <= 0) return;
  // Stiffness acts as a frequency in hertz and the pin weight scales it, so the spring constant
  // falls with the square of the pin. Stiffness 5 gives k of about 987 at pin 1 and 247 at pin
  // 0.5. A dead puppet gets zero, which skips the spring altogether.
  float omega = kTwoPi * std::max(0.0f, im.def.stiffness) * (im.alive ? im.pin : 0.0f);
  float k = omega * omega;
  float c = 2 * std::max(0.0f, im.def.damping) * omega;
  // The implicit step divides by this, so a stiffer spring cannot overshoot into growing swings.
  // With stiffness 5, damping 1 and dt 0.02 it is about 2.65, and a resting muscle 0.1 from a
  // still target gets a speed of about 0.74 towards it.
  float denom = 1 + dt * c + dt * dt * k;
  // The muscles hold the body up in proportion to the pin weight, so a firm
  // puppet does not sag under gravity and a loose one does.
  Vec3 hold{};
  // Cancels in advance the speed gravity adds in one step: at -9.81, dt 0.02 and full pin it is
  // about 0.196 upwards. It is added only to bodies that use gravity.
  if (Physics* physics = services().physics; physics && im.alive) hold = physics->Gravity() * (-dt * im.pin);
  for (auto& m : im.muscles) {
    RigidBody* rb = im.BodyOf(m);
    SceneObject* o = m.object.Get();
    if (!rb || !o) continue;
    if (im.kinematic) {
      // Kinematic bodies take their pose from the transform before the step.
      o->transform().SetPosition(m.target);
      o->transform().SetRotation(m.targetRot);
    } else if (omega > 0) {
      // A spring-damper towards the target, solved implicitly so that any
      // stiffness is stable, riding on the target's own motion.
      Vec3 vt = im.havePrev ? ClampLength((m.target - m.prevTarget) / dt, kMaxTargetSpeed) : Vec3{};
      Vec3 rel = rb->Velocity() - vt;
      Vec3 err = rb->Position() - m.target;
      rb->SetVelocity(vt + (rel - err * (dt * k)) / denom + (rb->UseGravity() ? hold : Vec3{}));

      Vec3 wt = im.havePrev ? ClampLength(RotationVector(m.targetRot * m.prevTargetRot.Inverse()) / dt, kMaxTargetSpin)
                            : Vec3{};
      Vec3 relW = rb->AngularVelocity() - wt;
      // This error points from the body to the target, the reverse of the position error above,
      // which is why it is added below rather than subtracted.
      Vec3 errW = RotationVector(m.targetRot * rb->Rotation().Inverse());  // turn still to go
      rb->SetAngularVelocity(wt + (relW + errW * (dt * k)) / denom);
    }
    // Stored in the kinematic case too, so that a switch back to dynamic starts from the target's
    // latest motion and not from a stale pose.
    m.prevTarget = m.target;
    m.prevTargetRot = m.targetRot;
  }
  im.havePrev = true;
}

void Puppet::LateUpdate() {
  Impl& im = *impl_;
  if (im.kinematic || !im.simulated) return;  // the bones already show the animation
  // Only the copy to the bones is skipped; the muscles go on being simulated and driven in
  // FixedUpdate.
  if (PoseCulled(im.culling, services())) return;
  // Parents first (the muscles are in skeleton order), so children land last.
  for (auto& m : im.muscles) {
    SceneObject* o = m.object.Get();
    Transform* bone = im.skeleton.BoneTransform(m.bone);
    if (!o || !bone) continue;
    bone->SetPosition(o->transform().Position());
    bone->SetRotation(o->transform().Rotation());
  }
}

void Puppet::SetCulling(PoseCulling culling) { impl_->culling = culling; }

void Puppet::SetPinWeight(float weight) {
  if (!impl_->alive) return;
  impl_->pin = math::Clamp01(weight);
}

float Puppet::PinWeight() const { return impl_->alive ? impl_->pin : 0.0f; }

void Puppet::SetKinematic(bool kinematic) {
  Impl& im = *impl_;
  if (kinematic && !im.alive) return;  // the dead stay limp
  if (kinematic == im.kinematic) return;
  im.kinematic = kinematic;
  // The targets may date from the last physics step, so they are refreshed before the muscles snap
  // to them. Switching back to dynamic leaves the muscles where they are.
  if (kinematic) im.ComputeTargets();
  for (auto& m : im.muscles) {
    RigidBody* rb = im.BodyOf(m);
    SceneObject* o = m.object.Get();
    if (!rb || !o) continue;
    if (kinematic) {
      o->transform().SetPosition(m.target);
      o->transform().SetRotation(m.targetRot);
    }
    rb->SetKinematic(kinematic);
  }
}

bool Puppet::IsKinematic() const { return impl_->kinematic; }

// Death is one way: afterwards SetPinWeight does nothing and SetKinematic(true) is refused.
// Kinematic bodies are released first, since they would otherwise hang in place instead of
// falling.
void Puppet::Kill() {
  Impl& im = *impl_;
  if (!im.alive) return;
  SetKinematic(false);
  im.alive = false;
  im.pin = 0;
  for (auto& m : im.muscles)
    if (RigidBody* rb = im.BodyOf(m)) rb->SetNeverSleep(false);
}

bool Puppet::IsAlive() const { return impl_->alive; }

// Covers only the muscles that exist at the time of the call, so it has no effect before Awake. A
// collider belonging to the puppet itself is not paired with itself.
void Puppet::IgnoreCollisionsWith(const Collider& collider) {
  Physics* physics = services().physics;
  if (!physics) return;
  for (auto& m : impl_->muscles)
    if (SceneObject* o = m.object.Get())
      for (auto* c : o->GetComponentsInChildren<Collider>(true))
        if (c != &collider) physics->IgnoreCollision(*c, collider);
}

int Puppet::MuscleCount() const { return static_cast<int>(impl_->muscles.size()); }

SceneObject* Puppet::MuscleObject(int i) const {
  if (i < 0 || i >= MuscleCount()) return nullptr;
  return impl_->muscles[i].object.Get();
}

RigidBody* Puppet::Body(int i) const {
  if (i < 0 || i >= MuscleCount()) return nullptr;
  return impl_->BodyOf(impl_->muscles[i]);
}

// An unknown name gives index -1, which matches no muscle because Awake stores only bones it
// found, so the result is null.
SceneObject* Puppet::MuscleFor(std::string_view bone) const {
  int index = impl_->skeleton.IndexOf(bone);
  for (auto& m : impl_->muscles)
    if (m.bone == index) return m.object.Get();
  return nullptr;
}

Vec3 Puppet::TargetPosition(int i) const {
  return i >= 0 && i < MuscleCount() ? impl_->muscles[i].target : Vec3{};
}

Quat Puppet::TargetRotation(int i) const {
  return i >= 0 && i < MuscleCount() ? impl_->muscles[i].targetRot : Quat{};
}

// Averages the distance to the latest computed targets over the muscles that still exist: 0.1 and
// 0.3 give 0.2. With none left it returns 0.
float Puppet::TrackingError() const {
  float sum = 0;
  int n = 0;
  for (auto& m : impl_->muscles)
    if (SceneObject* o = m.object.Get()) {
      sum += Vec3::Distance(o->transform().Position(), m.target);
      ++n;
    }
  return n ? sum / n : 0.0f;
}

}  // namespace pc
