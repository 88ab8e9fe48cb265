/*
 * Runs small scenes through the physics engine and checks what game code can see: contact
 * callbacks, ray hits, forces, joints and repeatability. A PhysicsScene installs physics into its
 * world, so stepping the world moves the bodies, and tests then read transforms and velocities or
 * the tags a ContactLog wrote down. Run uses frames of 1/60 s while the fixed step is 0.02 s, so
 * frames and physics steps do not pair up one to one. Ray queries need no step first and must
 * reflect collider changes at once.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics_test_scene.h"
#include "engine/physics/pose_hash.h"

namespace pc {
namespace {

using testing::ContactLog;
using testing::PhysicsScene;

TEST(Physics, DroppedBodyRestsOnFloorAndCrossesTriggerOnce) {
  PhysicsScene s;
  auto& floorLog = s.Floor().AddComponent<ContactLog>();
  auto& zone = s.world.CreateObject("Zone");
  zone.SetTag("Crowd");
  zone.transform().SetPosition({0, 1, 0});
  // The zone spans y 0.9 to 1.1. A ball of radius 0.25 dropped from y = 2 enters it with its
  // centre near 1.35 and leaves near 0.65, well before it lands.
  zone.AddComponent<BoxCollider>(BoxCollider::Def{.size = {1, 0.2f, 1}, .isTrigger = true});
  auto& zoneLog = zone.AddComponent<ContactLog>();
  auto& ball = s.Ball({0, 2, 0});
  auto& ballLog = ball.AddComponent<ContactLog>();

  s.Run(3);

  // The floor's centre is at -0.5 and it is 1 m thick, so its top is y = 0 and a resting ball of
  // radius 0.25 has its centre at 0.25.
  EXPECT_NEAR(ball.transform().Position().y, 0.25f, 0.02f);
  EXPECT_LT(ball.GetComponent<RigidBody>()->Velocity().Length(), 0.05f);
  EXPECT_EQ(ballLog.triggers, std::vector<std::string>{"Crowd"});
  EXPECT_EQ(ballLog.triggerExits, std::vector<std::string>{"Crowd"});
  EXPECT_EQ(zoneLog.triggers, std::vector<std::string>{"Ball"});
  // Resting contact is one begin, not one per step; triggers never push.
  EXPECT_EQ(ballLog.collisions, std::vector<std::string>{"Floor"});
  EXPECT_EQ(floorLog.collisions, std::vector<std::string>{"Ball"});
  ASSERT_EQ(ballLog.details.size(), 1u);
  // The normal in the ball's own record points from the floor towards the ball, so it is up.
  EXPECT_NEAR(ballLog.details[0].normal.y, 1.0f, 0.05f);
  // A free fall of 1.75 m ends near sqrt(2 * 9.81 * 1.75) = 5.9 m/s, which leaves plenty of room
  // above 3.
  EXPECT_GT(ballLog.details[0].relativeVelocity.y, 3.0f);  // the floor comes up at the falling ball
}

TEST(Physics, MovingHandHitsHeadCapsuleOnce) {
  // Without gravity the head stays at its height until the hand arrives.
  PhysicsScene s(Physics::Settings{.gravity = {0, 0, 0}});
  auto& head = s.world.CreateObject("Head");
  head.SetTag("Head");
  head.transform().SetPosition({0, 1.6f, 0});
  head.AddComponent<CapsuleCollider>(CapsuleCollider::Def{.radius = 0.12f, .height = 0.3f});
  auto& headBody = head.AddComponent<RigidBody>(RigidBody::Def{.mass = 4});
  auto& headLog = head.AddComponent<ContactLog>();

  auto& hand = s.world.CreateObject("RightHand");
  hand.SetTag("Hand");
  hand.transform().SetPosition({-0.6f, 1.6f, 0});
  hand.AddComponent<BoxCollider>(BoxCollider::Def{.size = {0.1f, 0.2f, 0.05f}});
  hand.AddComponent<RigidBody>(RigidBody::Def{.isKinematic = true});

  // Sweep the hand through where the head was, 3 m/s, like a slap.
  for (int i = 0; i < 40; ++i) {
    // No velocity is ever set on the hand: its speed has to come from these moves, 0.05 m per 1/60
    // s frame. It starts at x = -0.6 and ends at 1.35, well past the head's start at 0.
    hand.transform().SetPosition({-0.6f + 0.05f * i, 1.6f, 0});
    s.world.Step(1.0f / 60.0f);
  }
  EXPECT_EQ(headLog.collisions, std::vector<std::string>{"Hand"});
  EXPECT_GT(headBody.Velocity().x, 0.5f);  // the kinematic hand carries its speed into the head
}

TEST(Physics, DisabledColliderGetsNoContactsAndNoRayHits) {
  PhysicsScene s;
  s.Floor();
  auto& zone = s.world.CreateObject("Zone");
  zone.transform().SetPosition({0, 1, 0});
  auto& zoneCol = zone.AddComponent<BoxCollider>(BoxCollider::Def{.size = {1, 0.2f, 1}, .isTrigger = true});
  auto& zoneLog = zone.AddComponent<ContactLog>();
  auto& wall = s.world.CreateObject("Wall");
  wall.transform().SetPosition({0, 1, 5});
  auto& wallCol = wall.AddComponent<BoxCollider>(BoxCollider::Def{.size = {2, 2, 0.2f}});
  auto& near = s.world.CreateObject("Near");
  near.transform().SetPosition({0, 1, 2});
  auto& nearCol = near.AddComponent<SphereCollider>(SphereCollider::Def{.radius = 0.3f});

  // Both colliders are switched off after they were added, so this covers taking a live collider
  // out of the simulation.
  zoneCol.SetEnabled(false);
  nearCol.SetEnabled(false);
  s.Ball({0, 2, 0});
  s.Run(2);
  EXPECT_TRUE(zoneLog.triggers.empty());

  // The ball now lies on the floor with its top at y = 0.5, so it does not block this ray at y =
  // 1. Near sits at z = 2, in front of the wall at z = 5.
  Ray ray{{0, 1, 0}, {0, 0, 1}};
  auto hit = s.physics.Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &wallCol);

  // No step runs between the switch and the next ray, so the change must reach the ray query
  // immediately.
  nearCol.SetEnabled(true);
  hit = s.physics.Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &nearCol);
  near.SetActive(false);  // an inactive object counts as disabled too
  hit = s.physics.Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &wallCol);
  wall.SetActive(false);
  EXPECT_FALSE(s.physics.Raycast(ray));
}

TEST(Physics, RaycastFindsNearestColliderOnAllowedLayers) {
  PhysicsScene s;
  // Each sphere has radius 0.5 and sits on the z axis, so a ray from the origin meets it at z -
  // 0.5.
  auto make = [&](const char* name, float z, int layer, bool trigger) -> Collider& {
    auto& o = s.world.CreateObject(name);
    o.SetLayer(layer);
    o.transform().SetPosition({0, 0, z});
    return o.AddComponent<SphereCollider>(SphereCollider::Def{.radius = 0.5f, .isTrigger = trigger});
  };
  auto& far = make("Far", 9, 0, false);
  auto& mid = make("Mid", 6, 3, false);
  auto& trig = make("Trigger", 3, 0, true);
  // Given out of order, so "nearest" is not creation order.
  auto& body = s.world.CreateObject("Body");
  body.transform().SetPosition({0, 0, 4.5f});
  body.AddComponent<BoxCollider>(BoxCollider::Def{.size = {1, 1, 1}});
  auto& rb = body.AddComponent<RigidBody>(RigidBody::Def{.useGravity = false});

  struct Case {
    uint32_t mask;
    bool triggers;
    float maxDistance;
    const Collider* expect;
    float distance;
  };
  // Expected distances are centre minus half size: 4.5 - 0.5 = 4 for Body, 3 - 0.5 = 2.5 for the
  // trigger, 6 - 0.5 = 5.5 for Mid. The mask without layer 0 leaves only Mid on layer 3, a range
  // of 3.9 stops just short of Body, and layer 7 holds nothing.
  const Case cases[] = {
      {kAllLayers, false, 100, body.GetComponent<Collider>(), 4.0f},
      {kAllLayers, true, 100, &trig, 2.5f},
      {~(1u << 0), false, 100, &mid, 5.5f},
      {1u << 0, false, 100, body.GetComponent<Collider>(), 4.0f},
      {kAllLayers, false, 3.9f, nullptr, 0},
      {1u << 7, false, 100, nullptr, 0},
  };
  (void)far;
  for (const auto& c : cases) {
    auto hit = s.physics.Raycast({{0, 0, 0}, {0, 0, 1}}, c.maxDistance, c.mask, c.triggers);
    // A null expectation means the ray must miss, so there is no distance or normal to compare.
    if (!c.expect) {
      EXPECT_FALSE(hit) << "mask " << c.mask;
      continue;
    }
    ASSERT_TRUE(hit) << "mask " << c.mask;
    EXPECT_EQ(hit->collider, c.expect) << "mask " << c.mask;
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The normal faces back along the ray.
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  }
  // With default arguments the ray passes the nearer trigger and still stops at Body, so triggers
  // are left out unless asked for.
  auto hit = s.physics.Raycast({{0, 0, 0}, {0, 0, 1}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody, &rb);
}

TEST(Physics, ChildCollidersOfABodyReportThemselves) {
  // An arm body whose palm is a child object's box: contacts and rays must
  // name the palm (tagged "Hand"), not the arm.
  PhysicsScene s(Physics::Settings{.gravity = {0, -9.81f, 0}});
  s.Floor();
  auto& arm = s.world.CreateObject("Arm");
  arm.transform().SetPosition({0, 0.5f, 0});
  arm.AddComponent<RigidBody>(RigidBody::Def{.mass = 2, .isKinematic = true});
  // The capsule covers x from -0.3 to 0.3 and the palm box x from 0.3 to 0.5, so the ray at x =
  // 0.4 can only meet the palm and the ray at x = 0 only the arm.
  arm.AddComponent<CapsuleCollider>(CapsuleCollider::Def{
      .radius = 0.05f, .height = 0.6f, .direction = CapsuleCollider::Direction::X});
  auto& palm = s.world.CreateObject("Palm", &arm.transform());
  palm.SetTag("Hand");
  palm.transform().SetLocalPosition({0.4f, 0, 0});
  auto& palmBox = palm.AddComponent<BoxCollider>(BoxCollider::Def{.size = {0.2f, 0.05f, 0.2f}});
  // The palm has no body of its own, so its collider belongs to the one on its parent.
  EXPECT_EQ(palmBox.AttachedRigidbody(), arm.GetComponent<RigidBody>());

  auto hit = s.physics.Raycast({{0.4f, 2, 0}, {0, -1, 0}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &palmBox);
  hit = s.physics.Raycast({{0.0f, 2, 0}, {0, -1, 0}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, arm.GetComponent<Collider>());

  // The ball falls about 0.43 m to the palm, roughly 0.3 s, so it lands inside the half second run
  // below.
  auto& ball = s.Ball({0.4f, 1.0f, 0}, 0.05f);
  auto& log = ball.AddComponent<ContactLog>();
  s.Run(0.5f);
  ASSERT_FALSE(log.collisions.empty());
  // Only the first contact is checked, because the ball may roll off and touch something else
  // later.
  EXPECT_EQ(log.collisions.front(), "Hand");
}

TEST(Physics, HeadRadiusChangeIsSeenByTheNextRay) {
  PhysicsScene s;
  auto& head = s.world.CreateObject("Head");
  head.transform().SetPosition({0, 0, 5});
  auto& cap = head.AddComponent<CapsuleCollider>(CapsuleCollider::Def{.radius = 0.1f, .height = 0.4f});
  // The ray runs 0.13 from the capsule's axis: outside a radius of 0.1, inside the enlarged 0.15.
  Ray offCentre{{0.13f, 0, 0}, {0, 0, 1}};
  EXPECT_FALSE(s.physics.Raycast(offCentre));
  cap.SetRadius(cap.Radius() * 1.5f);
  EXPECT_TRUE(s.physics.Raycast(offCentre));
}

TEST(Physics, FallDistancePerGameSecondIgnoresTimeScale) {
  auto fall = [](float scale, int* steps) {
    PhysicsScene s;
    // Both values are scaled together, which keeps the number of steps per real second the same.
    // At scale 0.1 the half game second takes 300 frames instead of 30, and its steps are 0.002 s
    // long, so there are 250 instead of 25.
    s.world.SetTimeScale(scale);
    s.world.SetFixedDeltaTime(0.02f * scale);
    auto& ball = s.Ball({0, 100, 0});
    // Half a game second, however long that takes in real time.
    int frames = static_cast<int>(0.5f / scale * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) s.world.Step(1.0f / 60.0f);
    *steps = static_cast<int>(s.physics.StepCount());
    EXPECT_NEAR(s.physics.SimulatedTime(), 0.5, 1e-3);
    return 100.0f - ball.transform().Position().y;
  };
  int normalSteps = 0, slowSteps = 0;
  float normal = fall(1.0f, &normalSteps);
  float slow = fall(0.1f, &slowSteps);
  EXPECT_EQ(normalSteps, 25);
  EXPECT_EQ(slowSteps, 250);
  // The exact fall is 1.23 m. Simple stepping at 0.02 s is off by about 9.81 * 0.5 * 0.02 / 2 =
  // 0.05 m, which the tolerance allows.
  EXPECT_NEAR(normal, 0.5f * 9.81f * 0.25f, 0.1f);
  EXPECT_NEAR(slow, normal, 0.1f);
}

TEST(Physics, ImpulseChangesVelocityByImpulseOverMass) {
  struct Case {
    float mass;
    Vec3 impulse;
    ForceMode mode;
    Vec3 expect;
  };
  // An impulse is divided by mass (700 / 10 = 70), a velocity change ignores mass (8 stays 8 at
  // mass 4), and a force also counts the step's length (20 * 0.02 / 2 = 0.2).
  const Case cases[] = {
      {1, {700, 500, 0}, ForceMode::Impulse, {700, 500, 0}},
      {10, {700, 500, 0}, ForceMode::Impulse, {70, 50, 0}},
      {4, {0, 0, 8}, ForceMode::VelocityChange, {0, 0, 8}},
      {2, {0, 20, 0}, ForceMode::Force, {0, 20 * 0.02f / 2, 0}},  // one 0.02 s step of force
  };
  for (const auto& c : cases) {
    // With gravity off, the force is the only thing that changes the velocity.
    PhysicsScene s(Physics::Settings{.gravity = {0, 0, 0}});
    auto& ball = s.Ball({0, 0, 0}, 0.25f, c.mass);
    auto* rb = ball.GetComponent<RigidBody>();
    rb->AddForce(c.impulse, c.mode);
    s.world.Step(0.02f);  // exactly one fixed step
    Vec3 v = rb->Velocity();
    EXPECT_NEAR(v.x, c.expect.x, 1e-3f);
    EXPECT_NEAR(v.y, c.expect.y, 1e-3f);
    EXPECT_NEAR(v.z, c.expect.z, 1e-3f);
  }
  // Off-centre impulses also spin the body; kinematic bodies ignore impulses.
  PhysicsScene s(Physics::Settings{.gravity = {0, 0, 0}});
  auto* rb = s.Ball({0, 0, 0}).GetComponent<RigidBody>();
  // The push acts 0.25 m from the centre, giving an angular impulse of 0.25. A solid 1 kg ball of
  // this radius has an inertia of 0.025, so it should spin at about 10 rad/s.
  rb->ApplyImpulseAtPosition({0, 0, 1}, {0.25f, 0, 0});
  EXPECT_GT(rb->AngularVelocity().Length(), 1.0f);
  // The ball was moving along z from the push above, so a velocity of exactly zero also shows that
  // the switch to kinematic leaves none of it.
  rb->SetKinematic(true);
  rb->ApplyImpulse({5, 0, 0});
  EXPECT_EQ(rb->Velocity(), Vec3{});
}

TEST(Physics, KinematicSwitchFreezesAndReleases) {
  PhysicsScene s;
  auto& ball = s.Ball({0, 5, 0});
  auto* rb = ball.GetComponent<RigidBody>();
  // After half a second the ball falls at about 4.9 m/s, so the freeze has real motion to stop.
  s.Run(0.5f);
  rb->SetKinematic(true);
  float y = ball.transform().Position().y;
  s.Run(0.5f);
  EXPECT_FLOAT_EQ(ball.transform().Position().y, y);
  ball.transform().SetPosition({0, 3, 0});  // kinematic bodies follow their transform
  s.Run(0.1f);
  EXPECT_NEAR(rb->Position().y, 3.0f, 1e-4f);
  rb->SetKinematic(false);
  s.Run(0.3f);
  // A fall of 0.3 s from rest covers about 0.44 m, so the released ball should be near 2.56.
  EXPECT_LT(ball.transform().Position().y, 2.8f);
}

TEST(Physics, JointProjectionSnapsDriftingLimbBack) {
  // The same yank is run with and without projection; the run without it shows that the joint
  // solver alone does not close the gap in one step.
  for (bool project : {false, true}) {
    PhysicsScene s(Physics::Settings{.gravity = {0, 0, 0}});
    auto& upper = s.world.CreateObject("Upper");
    upper.AddComponent<CapsuleCollider>(CapsuleCollider::Def{.radius = 0.05f, .height = 0.3f});
    auto& upperBody = upper.AddComponent<RigidBody>(RigidBody::Def{.mass = 2, .isKinematic = true});
    auto& lower = s.world.CreateObject("Lower");
    lower.transform().SetPosition({0, -0.3f, 0});
    lower.AddComponent<CapsuleCollider>(CapsuleCollider::Def{.radius = 0.05f, .height = 0.3f});
    lower.AddComponent<RigidBody>(RigidBody::Def{.mass = 1});
    // The anchor is in the lower limb's own space: 0.15 above its centre at -0.3, so at y = -0.15
    // in the world.
    auto& joint = lower.AddComponent<ConfigurableJoint>(ConfigurableJoint::Def{
        .connectedBody = upperBody.RefAs<RigidBody>(),
        .anchor = {0, 0.15f, 0},
        .projectionMode = project ? ConfigurableJoint::ProjectionMode::PositionAndRotation
                                  : ConfigurableJoint::ProjectionMode::None,
        .projectionDistance = 0.05f});
    s.world.Step(0.02f);
    EXPECT_LT(joint.AnchorError(), 1e-3f);
    // Yank the limb a metre off at once, far more than the solver mends in a step.
    lower.GetComponent<RigidBody>()->Teleport({1, -0.3f, 0}, Quat::Euler(0, 0, 90));
    s.world.Step(0.02f);
    // The teleport leaves the anchor about 0.86 m from where it belongs. Projection must bring
    // that within projectionDistance in a single step, with a little slack for rounding.
    if (project) EXPECT_LE(joint.AnchorError(), 0.05f + 1e-4f);
    else EXPECT_GT(joint.AnchorError(), 0.05f);
  }
}

TEST(Physics, DestroyingAndDisablingFromCallbacksIsSafe) {
  // Changes the scene from inside a contact callback, while the engine is still reporting
  // contacts: it removes its own object and may switch off another one's collider.
  struct Destroyer : Component, ContactHandler {
    Collider* alsoDisable = nullptr;
    int calls = 0;
    void OnCollisionEnter(const Collision&) override {
      ++calls;
      world().Destroy(gameObject());
      if (alsoDisable) alsoDisable->SetEnabled(false);
    }
  };
  PhysicsScene s;
  s.Floor();
  int before = s.physics.ObjectCount();
  // The first landing destroys its ball and disables the second one, still in the air.
  auto& a = s.Ball({0, 1, 0});
  // This ball has 1.25 m to fall against 0.75 m for the first, about 0.50 s against 0.39 s, so it
  // is still in the air when the first lands. The 2 m between them keeps them from touching.
  auto& b = s.Ball({2, 1.5f, 0});
  auto& da = a.AddComponent<Destroyer>();
  auto& logB = b.AddComponent<ContactLog>();
  da.alsoDisable = b.GetComponent<Collider>();
  s.Run(2);
  EXPECT_EQ(s.world.FindObject("Ball"), &b);  // a is gone
  EXPECT_TRUE(logB.collisions.empty());     // disabled, it fell through the floor
  // A body whose collider is disabled still counts as an object, so the second ball adds one and
  // the destroyed ball none.
  EXPECT_EQ(s.physics.ObjectCount(), before + 1);
  s.world.Destroy(b);
  s.Run(0.1f);
  EXPECT_EQ(s.physics.ObjectCount(), before);
}

TEST(Physics, SameSceneTwiceGivesBitIdenticalState) {
  auto run = []() {
    PhysicsScene s;
    s.Floor();
    std::vector<SceneObject*> balls;
    // Balls are 0.6 apart in height and 0.5 wide, so none overlap at the start. The small sideways
    // offsets and different masses make the pile topple through many contacts, where any
    // difference in order would grow.
    for (int i = 0; i < 12; ++i)
      balls.push_back(&s.Ball({0.1f * (i % 3), 0.5f + 0.6f * i, 0.07f * (i % 4)}, 0.25f, 1.0f + i));
    auto& box = s.world.CreateObject("Box");
    // The box starts above the highest ball, which is at 0.5 + 0.6 * 11 = 7.1.
    box.transform().SetPosition({0.3f, 9, 0});
    box.transform().SetEulerAngles({20, 30, 40});
    box.AddComponent<BoxCollider>(BoxCollider::Def{.size = {0.5f, 0.3f, 0.8f}});
    box.AddComponent<RigidBody>().ApplyImpulse({2, 0, 1});
    balls.push_back(&box);
    s.Run(4);
    uint64_t hash = testing::kPoseHashSeed;
    for (auto* b : balls) hash = testing::HashPose(hash, b->transform());
    return hash;
  };
  // Each call builds a fresh world, so nothing carries over, and comparing hashes of exact bits
  // leaves no tolerance for drift to hide in.
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace pc
