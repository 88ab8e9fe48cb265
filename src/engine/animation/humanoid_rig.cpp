// A parametric standing humanoid: bones and the muscles that follow them.
#include "platform/puppet.h"

namespace pc {

// Each offset is local to the parent bone. The spine fractions 0.3, 0.3 and 0.4 add up to 1, so
// the neck sits exactly one spineLength above the hips. A parent must be pushed before its
// children, because BuildSkeleton throws when a bone names a parent it has not met yet.
SkeletonDef MakeHumanoidSkeleton(const HumanoidProportions& p) {
  const float s = p.spineLength;
  SkeletonDef d;
  auto bone = [&d](const char* name, const char* parent, Vec3 at) { d.bones.push_back({name, parent, at, {}}); };
  bone("Hips", "", {0, p.hipHeight, 0});
  bone("Spine", "Hips", {0, 0.3f * s, 0});
  bone("Chest", "Spine", {0, 0.3f * s, 0});
  bone("Neck", "Chest", {0, 0.4f * s, 0});
  bone("Head", "Neck", {0, p.neckLength, 0});
  for (int side = 0; side < 2; ++side) {
    bool left = side == 0;
    // Left lies on negative x. With a shoulderWidth of 0.4 the left upper arm starts at x = -0.2
    // and the right at 0.2.
    float x = left ? -1.0f : 1.0f;
    std::string L = left ? "Left" : "Right";
    d.bones.push_back({L + "UpperArm", "Chest", {x * p.shoulderWidth * 0.5f, 0.33f * s, 0}, {}});
    d.bones.push_back({L + "LowerArm", L + "UpperArm", {0, -p.upperArmLength, 0}, {}});
    d.bones.push_back({L + "Hand", L + "LowerArm", {0, -p.lowerArmLength, 0}, {}});
    // The 0.05 drop is fixed and does not scale with the proportions, so a standing leg reaches
    // 0.05 + upperLegLength + lowerLegLength below the hips before the foot box begins.
    d.bones.push_back({L + "UpperLeg", "Hips", {x * p.hipWidth * 0.5f, -0.05f, 0}, {}});
    d.bones.push_back({L + "LowerLeg", L + "UpperLeg", {0, -p.upperLegLength, 0}, {}});
    d.bones.push_back({L + "Foot", L + "LowerLeg", {0, -p.lowerLegLength, 0}, {}});
  }
  return d;
}

// The mass shares are 0.50 for hips, chest and head plus 0.251 for the limbs of one side, about
// 1.0 in total, so raising one share means lowering another. Muscles are listed parent first,
// because Puppet::Awake joins a muscle only to ones it has already built.
PuppetDef MakeHumanoidPuppet(const HumanoidProportions& p) {
  const float s = p.spineLength;
  const float r = p.limbRadius;
  const float m = p.mass;
  PuppetDef d;
  using Shape = MuscleDef::Shape;
  // Limb bones hang down local -y from their joint, so the centre goes half a length below it: a
  // length of 0.3 gives a centre at -0.15.
  auto limb = [](MuscleDef md, float length, float radius) {
    md.shape = Shape::Capsule;
    md.radius = radius;
    md.length = length;
    md.center = {0, -length * 0.5f, 0};
    return md;
  };

  // The hips carry no joint settings: no bone above them has a muscle, so Awake leaves this body
  // unjointed and the rest hangs from it.
  MuscleDef hips{.bone = "Hips", .shape = Shape::Box, .size = {p.hipWidth + 2.6f * r, 0.22f, 0.2f},
                 .center = {0, 0.04f, 0}, .mass = 0.17f * m};
  // A stiff spine and neck: a thrown body flies as one piece, head first,
  // rather than folding at the waist.
  MuscleDef chest{.bone = "Chest", .shape = Shape::Box, .size = {p.shoulderWidth * 0.9f, 0.6f * s, 0.22f},
                  .center = {0, 0.05f * s, 0}, .mass = 0.26f * m,
                  .jointAxis = {0, 1, 0}, .jointSecondaryAxis = {1, 0, 0},
                  .lowTwistLimit = -20, .highTwistLimit = 20, .swing1Limit = 20, .swing2Limit = 15};
  MuscleDef head{.bone = "Head", .shape = Shape::Capsule, .radius = p.headRadius, .length = p.headRadius * 2.4f,
                 .center = {0, p.headRadius * 1.1f, 0.01f}, .mass = 0.07f * m,
                 .jointAxis = {0, 1, 0}, .jointSecondaryAxis = {1, 0, 0},
                 .lowTwistLimit = -60, .highTwistLimit = 60, .swing1Limit = 25, .swing2Limit = 20};
  d.muscles = {hips, chest, head};

  for (int side = 0; side < 2; ++side) {
    std::string L = side == 0 ? "Left" : "Right";
    // Shoulders swing wide; elbows and knees are hinges about x that bend one way.
    d.muscles.push_back(limb({.bone = L + "UpperArm", .mass = 0.035f * m, .jointAxis = {0, 1, 0},
                              .jointSecondaryAxis = {1, 0, 0}, .lowTwistLimit = -60, .highTwistLimit = 60,
                              .swing1Limit = 85, .swing2Limit = 85},
                             p.upperArmLength, r));
    // The elbow's twist range runs from -140 to 5 and the knee's from -5 to 130, so with the same
    // x axis they fold in opposite directions.
    d.muscles.push_back(limb({.bone = L + "LowerArm", .mass = 0.022f * m, .jointAxis = {1, 0, 0},
                              .jointSecondaryAxis = {0, 1, 0}, .lowTwistLimit = -140, .highTwistLimit = 5,
                              .swing1Limit = 30, .swing2Limit = 3},
                             p.lowerArmLength, 0.9f * r));
    MuscleDef hand{.bone = L + "Hand", .shape = Shape::Box, .size = {0.8f * r, p.handLength, 1.8f * r},
                   .center = {0, -p.handLength * 0.5f, 0}, .mass = 0.007f * m,
                   .jointAxis = {1, 0, 0}, .jointSecondaryAxis = {0, 1, 0},
                   .lowTwistLimit = -60, .highTwistLimit = 60, .swing1Limit = 20, .swing2Limit = 30};
    d.muscles.push_back(hand);
    d.muscles.push_back(limb({.bone = L + "UpperLeg", .mass = 0.115f * m, .jointAxis = {0, 1, 0},
                              .jointSecondaryAxis = {1, 0, 0}, .lowTwistLimit = -30, .highTwistLimit = 30,
                              .swing1Limit = 80, .swing2Limit = 35},
                             p.upperLegLength, 1.5f * r));
    d.muscles.push_back(limb({.bone = L + "LowerLeg", .mass = 0.055f * m, .jointAxis = {1, 0, 0},
                              .jointSecondaryAxis = {0, 1, 0}, .lowTwistLimit = -5, .highTwistLimit = 130,
                              .swing1Limit = 3, .swing2Limit = 3},
                             p.lowerLegLength, 1.2f * r));
    // The box top is level with the ankle and its sole 0.07 below. Shifting the centre by 0.3 of
    // the length puts 0.2 of the foot behind the ankle and 0.8 in front: a 0.25 foot spans z from
    // -0.05 to 0.2.
    MuscleDef foot{.bone = L + "Foot", .shape = Shape::Box, .size = {2 * r, 0.07f, p.footLength},
                   .center = {0, -0.035f, p.footLength * 0.3f}, .mass = 0.017f * m,
                   .jointAxis = {1, 0, 0}, .jointSecondaryAxis = {0, 1, 0},
                   .lowTwistLimit = -35, .highTwistLimit = 35, .swing1Limit = 10, .swing2Limit = 15};
    d.muscles.push_back(foot);
  }
  return d;
}

}  // namespace pc
