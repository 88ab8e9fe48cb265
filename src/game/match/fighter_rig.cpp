#include "game/match/fighter_rig.h"

#include <cmath>
#include <stdexcept>

#include "game/match/character.h"
#include "game/match/fighter_looks.h"
#include "game/match/head.h"
#include "platform/physics.h"
#include "platform/rendering.h"

namespace game {

pc::HumanoidProportions FighterProportions(const CharacterTemplate::Proportions& in) {
  const float k = kFighterScale;
  // Height tells at a glance but is damped: every pairing must still reach
  // across the table to the other's cheek.
  CharacterTemplate::Proportions t = in;
  t.height = 1 + 0.5f * (in.height - 1);
  pc::HumanoidProportions p;
  p.upperLegLength = 0.44f * k * t.legs * t.height;
  p.lowerLegLength = 0.43f * k * t.legs * t.height;
  p.footLength = 0.24f * k;
  // Hips sit where the legs put them, feet flat on the ground at the origin.
  p.hipHeight = p.upperLegLength + p.lowerLegLength + 0.05f + 0.07f * k;
  p.spineLength = 0.5f * k * t.height;
  p.neckLength = 0.1f * k;
  p.headRadius = 0.15f * k * t.head;
  p.shoulderWidth = 0.4f * k * t.shoulders;
  p.hipWidth = 0.22f * k * std::sqrt(t.belly);
  // Long cartoon arms: the slap has to cross the table.
  p.upperArmLength = 0.40f * k * t.arms * t.height;
  p.lowerArmLength = 0.38f * k * t.arms * t.height;
  p.handLength = 0.17f * k;
  p.limbRadius = 0.055f * k * std::sqrt(t.shoulders);
  p.mass = 75 * t.height * t.belly;
  return p;
}

pc::SceneObject& BuildFighter(pc::World& world, pc::Transform* parent, const CharacterTemplate& t,
                              const std::shared_ptr<const pc::AnimatorController>& controller) {
  const pc::HumanoidProportions p = FighterProportions(t.proportions);
  const float k = kFighterScale;

  pc::SceneObject& root = world.CreateObject(t.name, parent);
  pc::SceneObject& playerObj = world.CreateObject("Player", &root.transform());
  world.CreateObject("Behaviours", &root.transform());
  pc::SkeletonDef skeleton = pc::MakeHumanoidSkeleton(p);
  for (pc::BoneDef& b : skeleton.bones) {
    // Shoulders rest half raised: the puppet's joint limits centre on the rest
    // pose, and a slap swings the arm up to head height.
    if (b.name == "RightUpperArm") b.localRotation = pc::Quat::Euler(0, 0, 45);
    if (b.name == "LeftUpperArm") b.localRotation = pc::Quat::Euler(0, 0, -45);
  }
  pc::Transform& hips = pc::BuildSkeleton(world, playerObj.transform(), skeleton);
  pc::Skeleton bones(hips);
  auto& animator = playerObj.AddComponent<pc::Animator>(controller, pc::Animator::UpdateMode::AnimatePhysics);

  DressFighter(bones, t, p, k);

  // The power-hit aura, around the slapping hand.
  pc::SceneObject& aura = world.CreateObject("SlapEffect", bones.Find("RightHand"));
  aura.transform().SetLocalPosition({0, -0.5f * p.handLength, 0});
  auto& slapEffect = aura.AddComponent<pc::ParticleSystem>(pc::ParticleSystemDef{
      .emissionRate = 60, .startLifetime = {0.35f, 0.6f}, .startSpeed = {0.4f, 0.9f}, .startSize = {0.12f, 0.3f},
      .startColors = {pc::Color::Hex(0xffe14d), pc::Color::Hex(0x7fe9ff)}, .sizeEnd = 0.2f,
      .shape = pc::ParticleSystemDef::Shape::Sphere, .shapeRadius = 0.25f, .outwards = false});

  // --- The puppet: bodies that follow the bones and fly at a knock-out ---
  const float belly = t.proportions.belly;
  pc::PuppetDef def = pc::MakeHumanoidPuppet(p);
  def.stiffness = 20;  // a fast slap needs a firm arm
  for (pc::MuscleDef& m : def.muscles) {
    // The rig's fixed sizes are for a person; ours is bigger.
    if (m.bone == "Hips") {
      m.size.y *= k;
      m.size.z *= k * belly;
      m.center.y *= k;
    } else if (m.bone == "Chest") {
      m.size.z *= k * std::sqrt(belly);
    } else if (m.bone == "LeftFoot" || m.bone == "RightFoot") {
      m.size.y *= k;
      m.center.y *= k;
    } else if (m.bone == "RightHand") {
      m.tag = "Hand";
    } else if (m.bone == "Head") {
      m.tag = "Head";
    }
  }
  pc::SceneObject& puppetObj = world.CreateObject("PuppetMaster", &root.transform());
  auto& puppet = puppetObj.AddComponent<pc::Puppet>(std::move(def), hips, &animator);
  // The bones carry only what is drawn (the fighter's looks, the aura): the
  // colliders, the camera's target and the rules go by the muscles. So a run
  // that draws nothing does not put the bones where the muscles are.
  puppet.SetCulling(pc::PoseCulling::WhenNothingDraws);

  pc::SceneObject* headMuscle = puppet.MuscleFor("Head");
  auto* capsule = headMuscle ? headMuscle->GetComponent<pc::CapsuleCollider>() : nullptr;
  if (!capsule) throw std::logic_error("fighter rig has no head capsule");
  // A solid core inside the capsule keeps the head a body of the ragdoll
  // when the capsule is switched off (after landing, or a miss).
  headMuscle->AddComponent<pc::SphereCollider>(pc::SphereCollider::Def{.radius = p.headRadius * 0.6f, .center = capsule->Center()});
  // A trigger a little larger than the head meets the floor when it lands.
  headMuscle->AddComponent<pc::SphereCollider>(pc::SphereCollider::Def{
      .radius = p.headRadius * 1.25f, .center = capsule->Center(), .isTrigger = true});
  // The sweet spot on the cheek the right hand reaches (the head's left, facing the slapper).
  pc::SceneObject& hitSpot = world.CreateObject("HitSpot", &headMuscle->transform());
  hitSpot.transform().SetLocalPosition(capsule->Center() + pc::Vec3{-0.55f * p.headRadius, -0.15f * p.headRadius, 0.75f * p.headRadius});
  auto& head = headMuscle->AddComponent<Head>(*capsule, hitSpot.transform());

  playerObj.AddComponent<Character>(
      Character::Def{.id = t.id, .characterName = t.displayName, .tablePosition = t.tablePosition},
      puppet, head, &slapEffect);
  return root;
}

}  // namespace game
