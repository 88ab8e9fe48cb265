#pragma once
// A fighter's head: the target of the other fighter's hand and of the timing
// meter's aim, and after a knock-out the thing whose flight is measured.
// Lives on the head's physics body (its solid capsule takes the hand, a
// trigger around it meets the floor). It raises what it meets; the director
// listens.
#include <cstdint>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/ref.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui_controls.h"

namespace game {

class Head : public pc::Component, public pc::ContactHandler {
 public:
  /// `capsule`: the head's solid collider; `hitSpot`: the sweet spot on the
  /// cheek. Both belong to the fighter and must outlive the head (they do:
  /// the whole fighter is destroyed at once).
  Head(pc::CapsuleCollider& capsule, pc::Transform& hitSpot);

  /// World position of the sweet spot the meter aims at.
  pc::Vec3 HitSpot() const;
  pc::Transform* HitSpotTransform() const;
  pc::CapsuleCollider* Capsule() const { return capsule_.Get(); }

  /// Raised once, the first time a hand touches this head.
  pc::UiEvent<> onHeadHitEvent;
  /// Raised once, when the head first comes down on the floor.
  pc::Event<> onFloorTouched;
  /// An opponent's head, 0.5 s after it came down: where it lies now and how
  /// far it flew (display units, cut to an integer). Flying has stopped.
  pc::Event<pc::Vec3, int32_t> onLanded;
  /// The head has been touched by a hand (guards the event).
  bool hit = false;
  /// Knock-out distance in display units, updated while flying.
  float distanceThrown = 0;

  bool flying() const { return flying_; }
  void SetFlying(bool v) { flying_ = v; }
  bool playerHead() const { return playerHead_; }
  void SetPlayerHead(bool v) { playerHead_ = v; }
  pc::ParticleSystem* shieldEffectPS() const { return shieldEffectPS_.Get(); }
  void SetShieldEffectPS(pc::ParticleSystem* ps) { shieldEffectPS_ = ps ? ps->RefAs<pc::ParticleSystem>() : nullptr; }

  void Init(bool playerHead) { playerHead_ = playerHead; }
  /// Switches the solid capsule (the hand and the meter's ray pass through when off).
  void EnableCollider(bool enabled);
  /// Destroys the helmet effect's object, if any.
  void DestroyShield();
  /// While flying: stores the distance from `standPosition` to the head × 5
  /// (the director calls it every frame); otherwise nothing.
  void UpdateFlyingDistance(pc::Vec3 standPosition);
  /// The stored knock-out distance, cut to an integer.
  int32_t FlyingDistance() const;

  void OnCollisionEnter(const pc::Collision& collision) override;
  void OnTriggerEnter(pc::Collider& other) override;
  /// Moves the shield effect with the head; lands a flying head that has come
  /// to rest off the floor, or flown for kMaxFlightSeconds.
  void Update() override;

  /// Below this speed (m/s) for kRestSeconds of game time a flying head has come to rest.
  static constexpr float kRestSpeed = 0.4f;
  static constexpr float kRestSeconds = 0.6f;
  static constexpr float kMaxFlightSeconds = 10.0f;

 private:
  pc::Ref<pc::CapsuleCollider> capsule_;
  pc::Ref<pc::SceneObject> hitSpot_;
  pc::Ref<pc::ParticleSystem> shieldEffectPS_;
  bool flying_ = false;
  bool playerHead_ = false;
  bool landed_ = false;
  float flightSeconds_ = 0;
  float restSeconds_ = 0;
  /// The first touch of the floor (or a rest off it): the landing's events.
  void Land();
};

}  // namespace game
