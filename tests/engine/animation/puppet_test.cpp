#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>

#include "engine/animation/rig_scene.h"
#include "engine/physics/pose_hash.h"

namespace pc {
namespace {

using testing::Fighter;
using testing::RigScene;

struct TriggerLog : Component, ContactHandler {
  std::vector<std::string> tags;
  void OnTriggerEnter(Collider& other) override { tags.push_back(other.gameObject().Tag()); }
};

struct Looseness {
  float stance;   ///< mean muscle distance from the pose, standing
  float recoil;   ///< how far a slapped head is knocked off its pose
};

Looseness Measure(float pinWeight) {
  RigScene s;
  Fighter f = s.AddFighter({0, 0, 0});
  f.puppet->SetPinWeight(pinWeight);
  s.Run(1.0f);
  Looseness out{f.puppet->TrackingError(), 0};
  SceneObject* head = f.puppet->MuscleFor("Head");
  head->GetComponent<RigidBody>()->ApplyImpulse({15, 0, 0});  // a hard slap from the side
  int headIndex = 0;
  while (f.puppet->MuscleObject(headIndex) != head) ++headIndex;
  for (int i = 0; i < 30; ++i) {
    s.world.Step(1.0f / 60.0f);
    out.recoil = std::max(out.recoil, Vec3::Distance(head->transform().Position(), f.puppet->TargetPosition(headIndex)));
  }
  return out;
}

TEST(Puppet, BuildsOneBodyPerMuscleRootFirst) {
  RigScene s;
  Fighter f = s.AddFighter({0, 0, 0});
  ASSERT_EQ(f.puppet->MuscleCount(), 15);
  Transform& puppetT = f.puppet->transform();
  ASSERT_EQ(puppetT.ChildCount(), 15);
  EXPECT_EQ(&puppetT.Child(0)->object(), f.puppet->MuscleObject(0));
  EXPECT_EQ(f.puppet->RootBody(), puppetT.Child(0)->object().GetComponent<RigidBody>());
  EXPECT_EQ(f.puppet->MuscleObject(0)->Name(), "Hips");
  ASSERT_NE(f.puppet->MuscleFor("Head"), nullptr);
  EXPECT_NE(f.puppet->MuscleFor("Head")->GetComponent<CapsuleCollider>(), nullptr);
  EXPECT_EQ(f.puppet->MuscleFor("Spine"), nullptr);  // not a muscle
  int joints = 0;
  for (int i = 0; i < f.puppet->MuscleCount(); ++i)
    joints += f.puppet->MuscleObject(i)->GetComponent<ConfigurableJoint>() != nullptr;
  EXPECT_EQ(joints, 14);
}

TEST(Puppet, PinWeightOneTracksTightlyAndLowerIsLooser) {
  Looseness tight = Measure(1.0f);
  Looseness loose = Measure(0.6f);
  EXPECT_LT(tight.stance, 0.005f);
  EXPECT_GT(loose.stance, tight.stance * 2);
  EXPECT_GT(tight.recoil, 0.003f);  // even a firm puppet shows the slap
  EXPECT_GT(loose.recoil, tight.recoil * 1.5f);
}

TEST(Puppet, FollowsAMovingAnimation) {
  RigScene s;
  Fighter f = s.AddFighter({0, 0, 0});
  f.animator->SetInteger("animation", 1);
  Skeleton sk(*f.skeleton);
  Transform* hand = sk.Find("RightHand");
  float restHeight = hand->Position().y;
  float highest = restHeight;
  for (int i = 0; i < 60; ++i) {
    s.world.Step(1.0f / 60.0f);
    highest = std::max(highest, hand->Position().y);
    // Within a step's worth of the swing's motion.
    EXPECT_LT(f.puppet->TrackingError(), 0.02f);
  }
  EXPECT_GT(highest - restHeight, 0.5f);  // the arm really swung up
}

TEST(Puppet, HoldsSteadyThroughSlowMotion) {
  RigScene s;
  Fighter f = s.AddFighter({0, 0, 0});
  f.animator->SetInteger("animation", 1);
  s.Run(0.5f);
  s.world.SetTimeScale(0.1f);
  s.world.SetFixedDeltaTime(0.002f);
  float worst = 0;
  for (int i = 0; i < 180; ++i) {  // three real seconds
    s.world.Step(1.0f / 60.0f);
    worst = std::max(worst, f.puppet->TrackingError());
  }
  EXPECT_LT(worst, 0.02f);
  EXPECT_TRUE(f.puppet->IsAlive());
}

TEST(Puppet, VisibleBonesFollowTheBodies) {
  RigScene s;
  Fighter f = s.AddFighter({0, 0, 0});
  f.animator->SetInteger("animation", 1);
  s.Run(0.7f);
  Skeleton sk(*f.skeleton);
  for (const char* bone : {"RightHand", "Head", "Hips"}) {
    Vec3 b = sk.Find(bone)->Position();
    Vec3 m = f.puppet->MuscleFor(bone)->transform().Position();
    EXPECT_LT(Vec3::Distance(b, m), 1e-4f) << bone;
  }
}

// Where nothing draws, a culled puppet leaves its bones in the animated pose,
// and the bodies move exactly as an unculled twin's do.
TEST(Puppet, CulledBonesKeepTheAnimationAndTheBodiesTheirCourse) {
  struct Outcome {
    std::vector<Vec3> bodies;
    Quat arm, animatedArm;
  };
  auto run = [](PoseCulling culling) {
    RigScene s;
    testing::StubRenderer headless(true);
    s.services.renderer = &headless;
    Fighter f = s.AddFighter({0, 0, 0});
    f.puppet->SetCulling(culling);
    f.animator->SetInteger("animation", 1);
    s.Run(0.7f);
    f.puppet->MuscleFor("Head")->GetComponent<RigidBody>()->ApplyImpulse({15, 0, 0});
    s.Run(0.3f);
    Outcome out;
    for (int i = 0; i < f.puppet->MuscleCount(); ++i) out.bodies.push_back(f.puppet->Body(i)->Position());
    Transform* arm = Skeleton(*f.skeleton).Find("RightUpperArm");
    Vec3 unused;
    out.arm = arm->LocalRotation();
    EXPECT_TRUE(f.animator->AnimatedLocalPose(*arm, unused, out.animatedArm));
    return out;
  };
  const Outcome placed = run(PoseCulling::Never), culled = run(PoseCulling::WhenNothingDraws);
  EXPECT_EQ(culled.bodies, placed.bodies);
  EXPECT_EQ(culled.arm, culled.animatedArm);
  EXPECT_FALSE(placed.arm == placed.animatedArm);  // there the bone shows the body
}

TEST(Puppet, KinematicFollowsAnimationExactly) {
  RigScene s;
  Fighter f = s.AddFighter({0, 0, 0});
  f.animator->SetInteger("animation", 1);
  f.puppet->SetKinematic(true);
  s.Run(0.6f);
  EXPECT_TRUE(f.puppet->RootBody()->IsKinematic());
  EXPECT_LT(f.puppet->TrackingError(), 1e-4f);
  f.puppet->SetKinematic(false);
  s.Run(0.5f);
  EXPECT_FALSE(f.puppet->RootBody()->IsKinematic());
  EXPECT_LT(f.puppet->TrackingError(), 0.03f);
}

TEST(Puppet, KillGoesLimpForGood) {
  RigScene s;
  Fighter f = s.AddFighter({0, 0, 0});
  s.Run(0.5f);
  EXPECT_TRUE(f.puppet->IsAlive());
  float standing = f.puppet->RootBody()->Position().y;
  f.puppet->Kill();
  EXPECT_FALSE(f.puppet->IsAlive());
  f.puppet->SetPinWeight(1);    // too late: stays limp
  f.puppet->SetKinematic(true);
  EXPECT_EQ(f.puppet->PinWeight(), 0.0f);
  EXPECT_FALSE(f.puppet->IsKinematic());
  s.Run(3);
  EXPECT_LT(f.puppet->RootBody()->Position().y, standing - 0.5f);  // crumpled to the floor
  for (int i = 0; i < f.puppet->MuscleCount(); ++i) {
    SceneObject* m = f.puppet->MuscleObject(i);
    EXPECT_GT(m->transform().Position().y, -0.05f) << m->Name();  // nothing sank through
    if (auto* j = m->GetComponent<ConfigurableJoint>()) {
      EXPECT_LT(j->AnchorError(), 0.05f) << m->Name();
    }
  }
}

TEST(Puppet, KnockOutThrowFliesFarAndStaysInOnePiece) {
  RigScene s;
  Fighter f = s.AddFighter({0, 0, 0});
  for (int i = 0; i < f.puppet->MuscleCount(); ++i) {
    if (auto* j = f.puppet->MuscleObject(i)->GetComponent<ConfigurableJoint>())
      j->SetProjectionMode(ConfigurableJoint::ProjectionMode::PositionAndRotation);
  }
  auto& floor = *s.world.FindObject("Floor");
  floor.GetComponent<BoxCollider>()->SetSize({400, 1, 400});
  // The head feels the floor through a trigger; a crowd member stands in the way.
  SceneObject* headMuscle = f.puppet->MuscleFor("Head");
  auto& headTrigger = headMuscle->AddComponent<SphereCollider>(SphereCollider::Def{.radius = 0.15f, .isTrigger = true});
  f.puppet->IgnoreCollisionsWith(headTrigger);
  auto& headLog = headMuscle->AddComponent<TriggerLog>();
  auto& crowd = s.world.CreateObject("Crowd");
  crowd.SetTag("Crowd");
  crowd.transform().SetPosition({0, 1, 6});
  crowd.AddComponent<BoxCollider>(BoxCollider::Def{.size = {4, 6, 1}, .isTrigger = true});
  auto& crowdLog = crowd.AddComponent<TriggerLog>();
  s.Run(0.3f);
  EXPECT_TRUE(headLog.tags.empty());  // standing: its own neck and chest do not count
  Vec3 headStart = headMuscle->transform().Position();
  f.puppet->Kill();
  s.world.Step(1.0f / 60.0f);
  // The strongest knock-out: power slap at power level 30.
  f.puppet->RootBody()->ApplyImpulse({0, 20 * 30 + 600.0f, 800 + 50 * 30.0f});
  float worstJoint = 0;
  for (int i = 0; i < 300; ++i) {
    s.world.Step(1.0f / 60.0f);
    for (int m = 0; m < f.puppet->MuscleCount(); ++m) {
      if (auto* j = f.puppet->MuscleObject(m)->GetComponent<ConfigurableJoint>())
        worstJoint = std::max(worstJoint, j->AnchorError());
    }
  }
  Vec3 head = f.puppet->MuscleFor("Head")->transform().Position();
  EXPECT_GT(head.z - headStart.z, 3.0f);
  EXPECT_FALSE(crowdLog.tags.empty());  // the flying body went through the crowd member
  ASSERT_FALSE(headLog.tags.empty());
  EXPECT_EQ(headLog.tags.front(), "Crowd");
  EXPECT_NE(std::find(headLog.tags.begin(), headLog.tags.end(), "Floor"), headLog.tags.end());
  EXPECT_LT(worstJoint, 0.1f + 1e-3f);  // projection keeps limbs on
  for (int m = 0; m < f.puppet->MuscleCount(); ++m) {
    Vec3 p = f.puppet->MuscleObject(m)->transform().Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_GT(p.y, -0.05f);
    EXPECT_LT(Vec3::Distance(p, head), 2.0f);  // still one body
  }
}

// Turns the head capsule off when its floor trigger first meets the floor,
// as the fighters do; a small solid core stays behind.
struct HeadLanding : Component, ContactHandler {
  Ref<Component> capsule;
  bool landed = false;
  void OnTriggerEnter(Collider& other) override {
    if (landed || other.gameObject().Tag() != "Floor") return;
    landed = true;
    if (auto* c = static_cast<Collider*>(capsule.Get())) c->SetEnabled(false);
  }
};

struct ThrowReport {
  float worstAnchorInFlight = 0;  ///< metres, any joint
  float worstAnchorLanded = 0;    ///< metres, over the 3 s after the head lands
  float headStretch = 0;          ///< most the head moved off the chest beyond its standing distance, metres
  float headLead = 0;             ///< least the head is ahead of the hips along the throw, first 0.5 s
  float chestTurn = 0;            ///< most the chest turned over the first 0.5 s, degrees
  bool landed = false;
};

// A fighter facing the thrower (-z) knocked out and thrown away from it (+z)
// with the knock-out impulse shared out by mass, at power level `power`.
ThrowReport ThrowFighter(int power) {
  RigScene s;
  s.world.FindObject("Floor")->GetComponent<BoxCollider>()->SetSize({400, 1, 400});
  Fighter f = s.AddFighter({0, 0, 0}, 180);
  // Put in place after it was built, as the game seats its fighters.
  f.root->transform().SetPosition({1.5f, 0, -2});
  for (int i = 0; i < f.puppet->MuscleCount(); ++i)
    if (auto* j = f.puppet->MuscleObject(i)->GetComponent<ConfigurableJoint>())
      j->SetProjectionMode(ConfigurableJoint::ProjectionMode::PositionAndRotation);
  SceneObject* head = f.puppet->MuscleFor("Head");
  SceneObject* chest = f.puppet->MuscleFor("Chest");
  auto* capsule = head->GetComponent<CapsuleCollider>();
  head->AddComponent<SphereCollider>(SphereCollider::Def{.radius = capsule->Radius() * 0.6f, .center = capsule->Center()});
  auto& trigger = head->AddComponent<SphereCollider>(
      SphereCollider::Def{.radius = capsule->Radius() * 1.25f, .center = capsule->Center(), .isTrigger = true});
  f.puppet->IgnoreCollisionsWith(trigger);
  auto& landing = head->AddComponent<HeadLanding>();
  landing.capsule = capsule->GetRef();
  s.Run(0.5f);

  f.puppet->Kill();
  const float g = static_cast<float>(power);
  Vec3 impulse{0, 20 * g + 600, 800 + 50 * g};  // a power slap's throw
  float total = 0;
  for (int i = 0; i < f.puppet->MuscleCount(); ++i) total += f.puppet->Body(i)->Mass();
  for (int i = 0; i < f.puppet->MuscleCount(); ++i)
    f.puppet->Body(i)->ApplyImpulse(impulse * (f.puppet->Body(i)->Mass() / total));
  const Vec3 dir{0, 0, 1};  // the throw, across the floor
  Quat chestStart = chest->transform().Rotation();
  const float neck = Vec3::Distance(head->transform().Position(), chest->transform().Position());

  ThrowReport r;
  float sinceLanding = 0, t = 0;
  while (sinceLanding < 3 && t < 10) {
    s.world.Step(1.0f / 60.0f);
    t += 1.0f / 60.0f;
    float worst = 0;
    for (int m = 0; m < f.puppet->MuscleCount(); ++m)
      if (auto* j = f.puppet->MuscleObject(m)->GetComponent<ConfigurableJoint>()) worst = std::max(worst, j->AnchorError());
    r.headStretch = std::max(r.headStretch, Vec3::Distance(head->transform().Position(), chest->transform().Position()) - neck);
    float& slot = landing.landed ? r.worstAnchorLanded : r.worstAnchorInFlight;
    slot = std::max(slot, worst);
    if (landing.landed) sinceLanding += 1.0f / 60.0f;
    if (t < 0.5f) {
      float lead = Vec3::Dot(head->transform().Position() - f.puppet->RootBody()->Position(), dir);
      r.headLead = t < 1.5f / 60.0f ? lead : std::min(r.headLead, lead);
      Quat turn = chest->transform().Rotation() * chestStart.Inverse();
      float angle = 2 * std::acos(std::min(1.0f, std::fabs(turn.w))) * math::kRad2Deg;
      r.chestTurn = std::max(r.chestTurn, angle);
    }
  }
  r.landed = landing.landed;
  return r;
}

TEST(Puppet, ThrownRagdollKeepsItsJointsTogetherAndFliesHeadFirst) {
  for (int power : {0, 30}) {
    SCOPED_TRACE(power);
    ThrowReport r = ThrowFighter(power);
    ASSERT_TRUE(r.landed);
    EXPECT_LT(r.worstAnchorInFlight, 0.05f);
    EXPECT_LT(r.worstAnchorLanded, 0.05f);
    EXPECT_LT(r.headStretch, 0.05f);
    EXPECT_GT(r.headLead, -0.05f);  // the hips never overtake the head
    EXPECT_LT(r.chestTurn, 45.0f);  // no backflip: the torso flies as one piece
  }
}

TEST(Puppet, RebuildingFightersLeavesNothingBehind) {
  RigScene s;
  int before = s.physics.ObjectCount();
  for (int round = 0; round < 3; ++round) {
    Fighter a = s.AddFighter({0, 0, -0.6f});
    Fighter b = s.AddFighter({0, 0, 0.6f}, 180);
    s.Run(0.3f);
    b.puppet->Kill();
    s.Run(0.2f);
    // A head switched off after it landed, then destroyed with its fighter:
    // no longer registered, its ignored pairs must go all the same.
    for (Fighter* f : {&a, &b})
      for (CapsuleCollider* c : f->root->GetComponentsInChildren<CapsuleCollider>()) c->SetEnabled(false);
    s.Run(0.05f);
    s.world.Destroy(*a.root);
    s.world.Destroy(*b.root);
    s.Run(0.05f);
    EXPECT_EQ(s.physics.ObjectCount(), before);
    EXPECT_EQ(s.physics.IgnoredPairCount(), 0u);
  }
}

TEST(Puppet, SameFightTwiceGivesBitIdenticalPoses) {
  auto run = [] {
    RigScene s;
    Fighter a = s.AddFighter({0, 0, -0.6f});
    Fighter b = s.AddFighter({0, 0, 0.6f}, 180);
    a.animator->SetInteger("animation", 1);
    s.Run(1.2f);
    b.puppet->SetPinWeight(0.6f);
    s.Run(0.5f);
    b.puppet->Kill();
    b.puppet->RootBody()->ApplyImpulse({30, 500, -700});
    s.Run(2);
    uint64_t hash = testing::kPoseHashSeed;
    for (Fighter* f : {&a, &b})
      for (int i = 0; i < f->puppet->MuscleCount(); ++i)
        hash = testing::HashPose(hash, f->puppet->MuscleObject(i)->transform());
    return hash;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace pc
