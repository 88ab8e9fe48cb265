// Joints: a Bullet 6-dof constraint per ConfigurableJoint, and the projection
// that snaps a drifting limb back after each step.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_impl.h"

namespace pc {

namespace {
constexpr int kJointSolverIterations = 20;
constexpr float kJointStopErp = 0.8f;
}  // namespace

using physics_detail::Entry;
using physics_detail::FromBt;
using physics_detail::JointEntry;
using physics_detail::ToBt;

void Physics::Impl::AddJoint(ConfigurableJoint* j) { jointComponents.push_back(j); }

void Physics::Impl::RemoveJoint(ConfigurableJoint* j) {
  DestroyJoint(j);
  jointComponents.erase(std::remove(jointComponents.begin(), jointComponents.end(), j), jointComponents.end());
}

void Physics::Impl::DestroyJoint(ConfigurableJoint* j) {
  JointEntry* je = j->entry_;
  if (!je) return;
  if (je->constraint) world->removeConstraint(je->constraint.get());
  j->entry_ = nullptr;
  std::erase_if(joints, [je](const auto& p) { return p.get() == je; });
}

void Physics::Impl::DestroyJointsOf(Entry* e) {
  std::vector<ConfigurableJoint*> doomed;
  for (auto& je : joints)
    if (je->child == e || je->parent == e) doomed.push_back(je->joint);
  for (auto* j : doomed) DestroyJoint(j);
}

void Physics::Impl::BuildJoint(ConfigurableJoint* j) {
  auto* rb = j->GetComponent<RigidBody>();
  if (!rb || !rb->entry_) return;
  const ConfigurableJoint::Def& d = j->def_;
  RigidBody* parentBody = d.connectedBody.Get();
  // A parent that has gone away must not turn the limb into a world pin.
  if (!parentBody && j->hasConnectedBody_) return;
  if (parentBody && (!parentBody->entry_ || parentBody == rb)) return;  // wait until it is simulated

  auto je = std::make_unique<JointEntry>();
  je->joint = j;
  je->child = rb->entry_;
  je->parent = parentBody ? parentBody->entry_ : nullptr;

  // The joint frame: x the twist axis, y the secondary axis, both in the child's local space.
  Vec3 x = d.axis.Normalized();
  if (x == Vec3{}) x = Vec3::Right();
  Vec3 y = d.secondaryAxis - x * Vec3::Dot(d.secondaryAxis, x);
  if (y.LengthSquared() < 1e-8f) y = std::fabs(x.y) < 0.9f ? Vec3::Up() - x * x.y : Vec3::Forward() - x * x.z;
  y = y.Normalized();
  Vec3 z = Vec3::Cross(x, y);
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);

  const btTransform& childWorld = je->child->object->getWorldTransform();
  Vec3 anchorWorld = j->transform().TransformPoint(d.anchor);
  // Anchor and axes are given relative to the object, whose rotation is the body's.
  btTransform frameWorld(childWorld.getBasis() * basis, ToBt(anchorWorld));
  je->frameInChild = childWorld.inverse() * frameWorld;
  je->frameInParent = je->parent ? je->parent->object->getWorldTransform().inverse() * frameWorld : frameWorld;

  btRigidBody& child = *je->child->object;
  if (je->parent) {
    je->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*je->parent->object, child, je->frameInParent,
                                                                      je->frameInChild, RO_XYZ);
  } else {
    je->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(child, je->frameInChild, RO_XYZ);
  }
  auto rad = [](float deg) { return deg * math::kDeg2Rad; };
  float lo = std::clamp(d.lowTwistLimit, -180.0f, 180.0f);
  float hi = std::clamp(d.highTwistLimit, lo, 180.0f);
  float s1 = std::clamp(d.swing1Limit, 0.0f, 85.0f);
  float s2 = std::clamp(d.swing2Limit, 0.0f, 85.0f);
  btGeneric6DofSpring2Constraint& c = *je->constraint;
  c.setLinearLowerLimit(btVector3(0, 0, 0));
  c.setLinearUpperLimit(btVector3(0, 0, 0));
  // Bullet measures the parent's frame against the child's, the opposite way
  // round to ours (the child's turn relative to its parent): flip the twist.
  c.setAngularLowerLimit(btVector3(rad(-hi), rad(-s1), rad(-s2)));
  c.setAngularUpperLimit(btVector3(rad(-lo), rad(s1), rad(s2)));
  je->maxLimit = std::max({std::fabs(lo), std::fabs(hi), s1, s2});
  // A ragdoll is a chain of joints: Bullet's defaults (10 passes, a soft
  // 0.2 error correction) let a thrown body stretch at every joint and land
  // in pieces. Joints get more passes than contacts and correct most of their
  // drift each step, with no give at the locked axes and the limits.
  c.setOverrideNumSolverIterations(kJointSolverIterations);
  for (int axis = 0; axis < 6; ++axis) {
    c.setParam(BT_CONSTRAINT_STOP_ERP, kJointStopErp, axis);
    c.setParam(BT_CONSTRAINT_STOP_CFM, 0, axis);
  }
  // Jointed limbs never collide with each other.
  world->addConstraint(je->constraint.get(), true);
  j->entry_ = je.get();
  joints.push_back(std::move(je));
}

void Physics::Impl::Project() {
  for (auto& up : joints) {
    JointEntry& je = *up;
    const ConfigurableJoint::Def& d = je.joint->def_;
    if (d.projectionMode != ConfigurableJoint::ProjectionMode::PositionAndRotation) continue;
    btRigidBody& child = *je.child->object;
    if (child.isStaticOrKinematicObject()) continue;
    btTransform parentFrame = je.parent ? je.parent->object->getWorldTransform() * je.frameInParent : je.frameInParent;
    btTransform childWorld = child.getWorldTransform();
    btTransform childFrame = childWorld * je.frameInChild;
    bool moved = false;

    // Position: pull the child's anchor back to within projectionDistance.
    btVector3 err = parentFrame.getOrigin() - childFrame.getOrigin();
    float dist = err.length();
    float allowedDist = std::max(0.0f, d.projectionDistance);
    if (dist > allowedDist && dist > 1e-6f) {
      btVector3 dir = err / dist;
      childWorld.getOrigin() += err * ((dist - allowedDist) / dist);
      btVector3 parentVel = je.parent ? je.parent->object->getVelocityInLocalPoint(
                                            parentFrame.getOrigin() - je.parent->object->getCenterOfMassPosition())
                                      : btVector3(0, 0, 0);
      btVector3 rel = child.getLinearVelocity() - parentVel;
      float along = rel.dot(dir);
      if (along < 0) child.setLinearVelocity(child.getLinearVelocity() - dir * along);
      moved = true;
    }

    // Rotation: bring the child frame back to within the widest limit plus projectionAngle.
    btQuaternion parentRot = parentFrame.getRotation();
    btQuaternion rel = parentRot.inverse() * (childWorld.getRotation() * je.frameInChild.getRotation());
    if (rel.w() < 0) rel = -rel;
    float angle = 2.0f * std::acos(std::clamp(static_cast<float>(rel.w()), -1.0f, 1.0f)) * math::kRad2Deg;
    float allowedAngle = je.maxLimit + std::max(0.0f, d.projectionAngle);
    if (angle > allowedAngle && angle > 1e-3f) {
      btQuaternion target = btQuaternion::getIdentity().slerp(rel, allowedAngle / angle);
      btQuaternion frameRot = parentRot * target;
      btQuaternion bodyRot = frameRot * je.frameInChild.getRotation().inverse();
      btVector3 anchor = (childWorld * je.frameInChild).getOrigin();
      childWorld.setRotation(bodyRot.normalized());
      childWorld.setOrigin(anchor - childWorld.getBasis() * je.frameInChild.getOrigin());
      child.setAngularVelocity(je.parent ? je.parent->object->getAngularVelocity() : btVector3(0, 0, 0));
      moved = true;
    }

    if (moved) {
      child.setWorldTransform(childWorld);
      child.setInterpolationWorldTransform(childWorld);
      if (je.child->inWorld) world->updateSingleAabb(&child);
    }
  }
}

}  // namespace pc
