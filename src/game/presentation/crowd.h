#pragma once
// A spectator of the arena (tag "Crowd"). It idles, cheers after a knock-out
// and, when a flying fighter crashes through it, falls over once, rings,
// shakes the pad and drops a coin half-way down; the next fighter reset puts
// it back on its feet. Spectators come with the environment scenes, built
// from the templates "Crowd/Member0".. (crowd_member.h).
//
// Animator "animation": 0 idle, 1 fall over, 2 to 5 the cheers. Its clips
// call OnFallAnimationStart, OnFallAnimationMid, OnFallAnimationComplete and
// OnWakeUpAnimComplete.
#include <functional>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/ref.h"
#include "platform/scene.h"

namespace game {

class AudioManager;

class Crowd : public pc::Component, public pc::ContactHandler, public pc::AnimationEventReceiver {
 public:
  static constexpr int kIdle = 0;
  static constexpr int kFall = 1;
  static constexpr int kFirstCheer = 2;
  static constexpr int kLastCheer = 5;

  /// What a spectator reaches beyond itself. Any of them may be empty.
  struct Deps {
    AudioManager* audio = nullptr;                  ///< rings the fall; must outlive the spectator
    std::function<void(float seconds)> continuousHaptic;  ///< the pad shakes while it falls
    std::function<void(pc::Vec3 world)> coinDropped;       ///< pays its one coin from there
  };
  explicit Crowd(Deps deps) : deps_(std::move(deps)) {}

  /// Takes the animator on this object.
  void Awake() override;
  /// A fresh spectator stands idle.
  void Start() override { ResetCrowd(); }

  /// Back on its feet (the fighters were reset): not hit, animator on, idle.
  void ResetCrowd();
  /// One cheer, a little after the others; a fallen spectator stays down.
  void Cheer();
  /// `count` cheers, each after a random pause of 0.3 to 1 s (skipped while hit).
  pc::Routine PlayLoop(int count);

  /// A flying fighter came through: the first one knocks it over.
  void OnTriggerEnter(pc::Collider& other) override;
  void OnAnimationEvent(const pc::AnimationEvent& event) override;
  void OnFallAnimationStart();
  void OnFallAnimationMid();
  void OnFallAnimationComplete();
  void OnWakeUpAnimComplete();

  bool hit() const { return hit_; }
  pc::Animator* animator() const { return animator_.Get(); }

 private:
  Deps deps_;
  pc::Ref<pc::Animator> animator_;
  bool hit_ = false;
  void SetAnimation(int value);
};

}  // namespace game
