/*
 * Eases the camera towards a moving goal in FixedUpdate, position first, so that the turn is
 * worked out from where the camera now stands. It rests without a target or while following is
 * off.
 */
#include "game/presentation/smooth_follow2.h"

namespace game {

pc::Transform* SmoothFollow2::target() const {
  pc::SceneObject* o = target_.Get();
  return o ? &o->transform() : nullptr;
}

void SmoothFollow2::SetTarget(pc::Transform* target) {
  target_ = target ? target->object().GetRef() : pc::Ref<pc::SceneObject>{};
}

void SmoothFollow2::FixedUpdate() {
  pc::Transform* t = target();
  if (!t || !followBehind_) return;
  const pc::Vec3 aim = t->Position();
  const pc::Vec3 goal = aim + offset;
  // At 0.125 each step leaves 7/8 of the gap, about a third after eight steps.
  const pc::Vec3 position = pc::Vec3::Lerp(transform().Position(), goal, smoothSpeed);
  transform().SetPosition(position);
  const pc::Vec3 look = aim - position;
  if (look.LengthSquared() < 1e-8f) return;  // sitting on the target: no direction to face
  transform().SetRotation(pc::Quat::Slerp(transform().Rotation(), pc::Quat::LookRotation(look), smoothSpeed));
}

}  // namespace game
