#include "game/match/head.h"

#include "game/match/fighter_rules.h"
#include "game/presentation/haptic_manager.h"
#include "game/shared/number_format.h"
#include "game/shared/numeric.h"
#include "platform/log.h"

namespace game {

Head::Head(pc::CapsuleCollider& capsule, pc::Transform& hitSpot)
    : capsule_(capsule.RefAs<pc::CapsuleCollider>()), hitSpot_(hitSpot.object().GetRef()) {}

pc::Transform* Head::HitSpotTransform() const {
  pc::SceneObject* o = hitSpot_.Get();
  return o ? &o->transform() : nullptr;
}

pc::Vec3 Head::HitSpot() const {
  pc::Transform* t = HitSpotTransform();
  return t ? t->Position() : transform().Position();
}

void Head::EnableCollider(bool enabled) {
  if (pc::CapsuleCollider* c = capsule_.Get()) c->SetEnabled(enabled);
}

void Head::DestroyShield() {
  if (pc::ParticleSystem* ps = shieldEffectPS_.Get()) world().Destroy(ps->gameObject());
  shieldEffectPS_ = nullptr;
}

void Head::UpdateFlyingDistance(pc::Vec3 standPosition) {
  if (flying_) distanceThrown = fighter_rules::DisplayDistance(pc::Vec3::Distance(standPosition, transform().Position()));
}

int32_t Head::FlyingDistance() const { return TruncToInt(distanceThrown); }

void Head::OnCollisionEnter(const pc::Collision& collision) {
  // Only the capsule takes a slap; the core inside it just holds the body together.
  if (hit || collision.thisCollider != capsule_.Get() || !collision.gameObject().CompareTag("Hand")) return;
  hit = true;
  HapticManager::HaptickHeavy();
  onHeadHitEvent.Invoke();
}

void Head::OnTriggerEnter(pc::Collider& other) {
  // Only the first landing counts; a head bouncing along the floor re-enters.
  if (landed_ || !other.gameObject().CompareTag("Floor")) return;
  Land();
}

void Head::Land() {
  landed_ = true;
  EnableCollider(false);
  if (!playerHead_) {
    world().DelayedCall(0.5f, [self = RefAs<Head>()] {
      Head* head = self.Get();
      if (!head) return;
      head->flying_ = false;
      head->onLanded.Invoke(head->transform().Position(), head->FlyingDistance());
    });
  }
  onFloorTouched.Invoke();
}

void Head::Update() {
  if (pc::ParticleSystem* ps = shieldEffectPS_.Get()) ps->transform().SetPosition(transform().Position());
  if (!flying_ || landed_) return;
  // A head that comes to rest off the floor (propped on an arm) has landed
  // too, and no flight goes on for ever: the round must reach its end.
  flightSeconds_ += time().deltaTime;
  const pc::RigidBody* body = GetComponent<pc::RigidBody>();
  const bool still = body && body->Velocity().Length() < kRestSpeed;
  restSeconds_ = still ? restSeconds_ + time().deltaTime : 0;
  if (restSeconds_ >= kRestSeconds) {
    Land();
  } else if (flightSeconds_ >= kMaxFlightSeconds) {
    // Neither down nor at rest: caught somewhere, or falling out of the room.
    const pc::Vec3 at = transform().Position();
    pc::LogWarning("the thrown head has not reached the floor after " + FormatNumber(kMaxFlightSeconds, "0") +
                   " s (it is at " + FormatNumber(at.x, "F2") + ", " + FormatNumber(at.y, "F2") + ", " +
                   FormatNumber(at.z, "F2") + "); measuring it there");
    Land();
  }
}

}  // namespace game
