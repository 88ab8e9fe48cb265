/*
 * Runs one fighter's body: its clips, power effect, helmet and the throw after a knock-out. Init
 * comes first, since it finds the animator and prepares the head and the ragdoll's joints. Results
 * go out as events: a missed slap, a power-up, and the moment a celebration turn ends. A throw
 * takes two steps: ThrowNextFrame stores the speeds and raises fly, then Update calls Launch until
 * the impulse has been applied. Puppet, head, effect and animator are held as references that may
 * come back empty, so they are looked up again at each use.
 */
#include "game/match/character.h"

#include <algorithm>
#include <string_view>

#include "game/match/head.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/tween.h"

namespace game {

// The puppet and the head must exist here; the slap effect may be null, which leaves an empty
// reference and a fighter without the effect.
Character::Character(Def def, pc::Puppet& puppet, game::Head& head, pc::ParticleSystem* slapEffect)
    : def_(std::move(def)),
      puppet_(puppet.RefAs<pc::Puppet>()),
      head_(head.RefAs<game::Head>()),
      slapEffect_(slapEffect ? slapEffect->RefAs<pc::ParticleSystem>() : pc::Ref<pc::ParticleSystem>{}) {}

// isPlayer_ must be settled before this call, because the head's set-up and the capsule size
// depend on it. Until it has run, SetAnimation does nothing, as animator_ is still empty.
void Character::Init(int32_t currentHp, int32_t power) {
  currentHp_ = currentHp;
  hpBeforeDeath_ = currentHp;
  power_ = power;
  initialPosition_ = transform().LocalPosition();
  initialRotation_ = transform().LocalRotation();
  if (pc::Animator* a = GetComponent<pc::Animator>()) animator_ = a->RefAs<pc::Animator>();
  if (pc::ParticleSystem* effect = slapEffect_.Get()) {
    effect->gameObject().SetActive(false);
    effect->Stop(true);
  }
  game::Head* head = head_.Get();
  if (head) {
    head->Init(isPlayer_);
    // The opponent's slap needs a bigger target: the player leans in less.
    if (isPlayer_ && head->Capsule()) head->Capsule()->SetRadius(head->Capsule()->Radius() * 1.5f);
  }
  if (pc::Puppet* puppet = puppet_.Get()) GetChildRecursive(puppet->gameObject());
}

// Walks everything below the object but not the object itself. Projection pulls jointed bodies
// back together when a hard hit drives them apart.
void Character::GetChildRecursive(pc::SceneObject& object) {
  for (pc::Transform* child : object.transform().Children()) {
    if (auto* joint = child->object().GetComponent<pc::ConfigurableJoint>())
      joint->SetProjectionMode(pc::ConfigurableJoint::ProjectionMode::PositionAndRotation);
    GetChildRecursive(child->object());
  }
}

void Character::SetAnimation(int value) {
  if (pc::Animator* a = animator_.Get()) a->SetInteger("animation", value);
}

// The puppet goes kinematic first so that physics does not fight the turn. The clip starts only
// after the 0.3 second turn, once listeners have had the view; the character may be gone by then,
// hence the reference in the callback.
void Character::Celebrate(int animationValue, CameraView view) {
  if (pc::Puppet* puppet = puppet_.Get()) puppet->SetKinematic(true);
  pc::TweenLocalRotate(transform(), {0, 90, 0}, 0.3f).OnComplete([self = RefAs<Character>(), animationValue, view] {
    Character* c = self.Get();
    if (!c) return;
    c->onCelebrationFacing.Invoke(view);
    c->SetAnimation(animationValue);
  });
}

void Character::PlayAnimation(CharacterAnimation animation) {
  switch (animation) {
    case CharacterAnimation::PERFECT_HIT:
      // The slapping arm follows its swing exactly and pushes the other head
      // aside; a sprung arm would lag a fast swing and miss the cheek.
      if (pc::Puppet* puppet = puppet_.Get()) puppet->SetKinematic(true);
      SetAnimation(kSlapAnimation);
      break;
    case CharacterAnimation::BEND: SetAnimation(kBendAnimation); break;
    case CharacterAnimation::CHAMPIONSHIP:
      Celebrate(kChampionshipAnimation, CameraView::CHAMPIONSHIP);
      break;
    case CharacterAnimation::WIN:
      if (isPlayer_) {
        // The upper bound is exclusive, so the + 1 keeps the last win clip in the draw.
        int value = services().random->RangeInt(kFirstWinAnimation, kLastWinAnimation + 1);
        Celebrate(value, CameraView::WIN);
      } else if (pc::Puppet* puppet = puppet_.Get()) {
        // A winning opponent is only held by its animation: no turn, no win clip and no
        // onCelebrationFacing.
        puppet->SetKinematic(true);
      }
      break;
  }
}

// Switching on raises powerHit alone, while switching off clears powerSlapOn as well. Listeners of
// onPowerUp hear of it even when there is no effect to play.
void Character::PowerHitMode(bool enable) {
  pc::ParticleSystem* effect = slapEffect_.Get();
  if (enable) {
    powerHit = true;
    if (effect) {
      effect->gameObject().SetActive(true);
      effect->Play();
    }
    onPowerUp.Invoke();
  } else {
    powerSlapOn = false;
    powerHit = false;
    if (effect) {
      effect->gameObject().SetActive(false);
      effect->Stop(true);
    }
  }
}

void Character::Kill() {
  if (pc::Puppet* puppet = puppet_.Get()) puppet->Kill();
}

// A fighter whose puppet is gone counts as dead.
bool Character::IsAlive() const {
  pc::Puppet* puppet = puppet_.Get();
  return puppet && puppet->IsAlive();
}

// The clip has ended; if slapped is still false by then, the swing met no head and counts as a
// miss.
void Character::OnAnimationComplete() {
  if (!slapped) onSlapMissedHead.Invoke();
}

void Character::OnAnimationEvent(const pc::AnimationEvent& event) {
  // Matched by text, so the clip's event must carry exactly this name; others are ignored.
  if (event.function == "OnAnimationComplete") OnAnimationComplete();
}

void Character::Update() {
  // fly stays up until Launch succeeds, so a throw that finds no body is tried again at the next
  // update.
  if (fly) Launch();
}

namespace {
/// The bone named `name` at or below `t`, depth first.
pc::Transform* FindBone(pc::Transform& t, std::string_view name) {
  if (t.object().Name() == name) return &t;
  for (pc::Transform* child : t.Children())
    if (pc::Transform* found = FindBone(*child, name)) return found;
  return nullptr;
}
}  // namespace

// Does nothing when a helmet is already on. Without a head bone or mesh it leaves helmet_ empty,
// so a later call can still succeed.
void Character::WearHelmet() {
  if (helmet_.Get()) return;
  pc::Transform* bone = FindBone(transform(), "Head");
  auto* face = bone ? bone->object().GetComponent<pc::MeshRenderer>() : nullptr;
  if (!face || !face->GetMesh()) return;
  // Sized from the head it sits on: a dome over the crown with a brim and a stripe.
  const pc::Vec3 lo = face->GetMesh()->BoundsMin(), hi = face->GetMesh()->BoundsMax();
  const pc::Vec3 centre = (lo + hi) * 0.5f;
  // A little over half the longest side, so the dome clears the head: a longest side of 0.25 gives
  // a radius of 0.14.
  const float r = 0.56f * std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
  const pc::Color shell = pc::Color::Hex(0x26A69A), trim = pc::Color::Hex(0x004D40), gold = pc::Color::Hex(0xFFD23F);
  pc::SceneObject& helmet = world().CreateObject("Helmet", bone);
  helmet.transform().SetLocalPosition(centre + pc::Vec3{0, 0.18f * r, 0});
  helmet.AddComponent<pc::MeshRenderer>(
      pc::Mesh::Merge({
          {pc::Mesh::Sphere(r, 16), pc::Mat4::TRS({}, {}, {1, 0.82f, 1.05f}), shell},
          {pc::Mesh::Cylinder(1.08f * r, 0.12f * r, 18), pc::Mat4::TRS({0, -0.12f * r, 0.05f * r}, {}, {1, 1, 1}), trim},
          {pc::Mesh::Box({0.22f * r, 0.3f * r, 2.05f * r}), pc::Mat4::TRS({0, 0.68f * r, 0}, {}, {1, 1, 1}), gold},
      }),
      pc::Color::White());
  helmet_ = helmet.GetRef();
}

// The stored speeds are both the input and the result of the rule, so a second throw starts from
// the speeds the first one left.
void Character::ThrowNextFrame(HitType grade, int32_t powerLevel) {
  const fighter_rules::LaunchSpeeds speeds = fighter_rules::LaunchSpeedsFor(grade, {horizontalSpeed, verticalSpeed});
  horizontalSpeed = speeds.horizontal;
  verticalSpeed = speeds.vertical;
  launchPowerLevel_ = powerLevel;
  fly = true;
}

void Character::Launch() {
  pc::Puppet* puppet = puppet_.Get();
  pc::RigidBody* body = puppet ? puppet->RootBody() : nullptr;
  if (!body) return;
  const fighter_rules::LaunchSpeeds speeds{horizontalSpeed, verticalSpeed};
  pc::Vec3 impulse;
  if (isPlayer_) {
    impulse = fighter_rules::PlayerLaunchImpulse(speeds);
  } else {
    // Only the opponent's throw draws a random number; a repeated attempt draws a new one.
    float sideways = services().random->Range(-0.3f, 0.3f);
    impulse = fighter_rules::OpponentLaunchImpulse(speeds, launchPowerLevel_, sideways);
  }
  // The throw is the root's, shared out over every body of the ragdoll: by
  // mass, as a rigid body would take it (a limp body yanked by its hips alone
  // would tear at its joints), with the upper bodies pushed a little further
  // along than the lower ones so that the body tumbles head over heels.
  float total = 0, weightedHeight = 0;
  // Finds the mass-weighted mean height: 10 at height 1 and 30 at height 0.6 give 28 / 40 = 0.7.
  // Bodies above it count as upper, those below as lower.
  for (int i = 0; i < puppet->MuscleCount(); ++i)
    if (pc::RigidBody* b = puppet->Body(i)) {
      total += b->Mass();
      weightedHeight += b->Mass() * b->Position().y;
    }
  // Without mass there is nothing to share by, and the division below would fail.
  if (total <= 0) return;
  const float centre = weightedHeight / total;
  const pc::Vec3 along{impulse.x, 0, impulse.z};
  const pc::Vec3 up{0, impulse.y, 0};
  for (int i = 0; i < puppet->MuscleCount(); ++i)
    if (pc::RigidBody* b = puppet->Body(i)) {
      const float share = b->Mass() / total;
      // The upward part goes strictly by mass, so the bodies gain equal upward speed: a lift of
      // 200 over a total mass of 40 adds 5 to each. Only the horizontal part varies with height.
      b->ApplyImpulse(along * fighter_rules::TumbleShare(share, b->Position().y - centre) + up * share);
    }
  fly = false;
}

}  // namespace game
