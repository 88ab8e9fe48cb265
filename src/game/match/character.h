#pragma once
// One of the two fighters at the table: health and turn flags, animation
// control, and the physical body (an active ragdoll following the animation)
// that is thrown across the room at a knock-out. Lives on the template's
// child "Player", beside the animator. What it cannot settle itself (the turn
// passing, the camera, the power-up's haptic and sound) it raises as events
// for whoever built it: the director.
#include <cstdint>
#include <string>

#include "game/match/fighter_rules.h"
#include "game/shared/duel_types.h"
#include "platform/animation.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/puppet.h"
#include "platform/ref.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace game {

class Head;

class Character : public pc::Component, public pc::AnimationEventReceiver {
 public:
  enum class CharacterAnimation : int32_t { PERFECT_HIT = 0, BEND = 1, CHAMPIONSHIP = 2, WIN = 3 };

  /// Values of the animator's "animation" parameter.
  static constexpr int kSlapAnimation = 4;
  static constexpr int kBendAnimation = 5;
  static constexpr int kChampionshipAnimation = 6;
  static constexpr int kFirstWinAnimation = 7;
  static constexpr int kLastWinAnimation = 9;
  /// The win celebration that also serves as the reveal pose.
  static constexpr int kRevealAnimation = 8;

  /// What the character template fixes about a fighter.
  struct Def {
    int32_t id = 0;
    std::string characterName;
    float tablePosition = 1;
    bool gift = false;
    bool unlocked = false;
  };
  Character() = default;
  /// `puppet`, `head` and `slapEffect` (may be null) belong to the same template.
  Character(Def def, pc::Puppet& puppet, Head& head, pc::ParticleSystem* slapEffect);

  // --- Operations ---
  void Init(int32_t currentHp, int32_t power);
  void PlayAnimation(CharacterAnimation animation);
  void PowerHitMode(bool enable);
  /// Makes the puppet go limp for good.
  void Kill();
  bool IsAlive() const;
  /// End of the slap: a slap that never reached the other head hands the turn on.
  void OnAnimationComplete();
  /// Gives every joint below `object` position-and-rotation projection.
  void GetChildRecursive(pc::SceneObject& object);
  /// Puts the helmet of the shield boost on the fighter's head (it comes off
  /// with the fighter at the next rebuild). Once is enough; again does nothing.
  void WearHelmet();
  bool WearsHelmet() const { return helmet_.Get() != nullptr; }
  /// Knock-out: the fighter is thrown on the next frame, with the launch
  /// speeds of `grade` (the player's latest slap, whoever is thrown) and, for
  /// the opponent, harder with the player's `powerLevel`.
  void ThrowNextFrame(HitType grade, int32_t powerLevel);

  // --- What the fighter raises ---
  /// The slap animation ended without the hand reaching the other head.
  pc::Event<> onSlapMissedHead;
  /// A celebration has turned the fighter to face the camera: time for `view`.
  pc::Event<CameraView> onCelebrationFacing;
  /// Power-hit mode came on: the continuous haptic and the power-up sound.
  pc::Event<> onPowerUp;

  void OnAnimationEvent(const pc::AnimationEvent& event) override;
  void Update() override;

  // --- Properties ---
  pc::Puppet* Puppet() const { return puppet_.Get(); }
  game::Head* Head() const { return head_.Get(); }
  pc::Animator* animator() const { return animator_.Get(); }
  bool IsPlayer() const { return isPlayer_; }
  void SetIsPlayer(bool v) { isPlayer_ = v; }
  int32_t ID() const { return def_.id; }
  const std::string& CharacterName() const { return def_.characterName; }
  float TablePosition() const { return def_.tablePosition; }
  pc::ParticleSystem* SlapEffectPrefab() const { return slapEffect_.Get(); }
  bool Gift() const { return def_.gift; }
  bool Unlocked() const { return def_.unlocked; }
  int32_t CurrentHp() const { return currentHp_; }
  void SetCurrentHp(int32_t v) { currentHp_ = v; }
  int32_t HpBeforeDeath() const { return hpBeforeDeath_; }
  void SetHpBeforeDeath(int32_t v) { hpBeforeDeath_ = v; }
  int32_t Power() const { return power_; }
  void SetPower(int32_t v) { power_ = v; }
  pc::Vec3 initialPosition() const { return initialPosition_; }
  pc::Quat initialRotation() const { return initialRotation_; }

  // --- Flags and counters (plain fields, as the exchange reads and writes them) ---
  bool fly = false;
  float hitSpotDistance = 0;
  bool canHit = false;
  int32_t noOfHitsToKill = 0;
  int32_t hitsCount = 0;
  int32_t attempts = 0;
  bool powerHit = false;
  bool shieldOn = false;
  bool powerSlapOn = false;
  bool oneSlap = false;
  bool slapped = false;
  CharacterAnimation characterAnimation = CharacterAnimation::PERFECT_HIT;

  /// Launch speeds of a knock-out; replaced by the grade's when launching.
  float horizontalSpeed = fighter_rules::kDefaultHorizontalSpeed;
  float verticalSpeed = fighter_rules::kDefaultVerticalSpeed;

 private:
  Def def_;
  pc::Ref<pc::Puppet> puppet_;
  pc::Ref<game::Head> head_;
  pc::Ref<pc::ParticleSystem> slapEffect_;
  pc::Ref<pc::Animator> animator_;
  bool isPlayer_ = false;
  int32_t currentHp_ = 0;
  int32_t hpBeforeDeath_ = 0;
  int32_t power_ = 0;
  pc::Vec3 initialPosition_{};
  pc::Quat initialRotation_{};

  int32_t launchPowerLevel_ = 0;
  pc::Ref<pc::SceneObject> helmet_;

  void SetAnimation(int value);
  /// Turns to face the camera for a celebration, then raises onCelebrationFacing.
  void Celebrate(int animationValue, CameraView view);
  void Launch();
};

}  // namespace game
