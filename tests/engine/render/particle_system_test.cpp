// Particle systems on the frame loop: bursts, rates, lifetimes, forces,
// spaces, curves and the play state.
#include <gtest/gtest.h>

#include "platform/rendering.h"
#include "platform/services.h"

namespace pc {
namespace {

// Each test puts an emitter into a world, moves the clock in steps of a sixtieth of a second and
// reads back counts, positions or colours. A burst at time 0 is already out when Make returns, so
// several tests look at particles before any step has run. Systems built in one test share its
// world and clock, so a later Run ages the earlier ones too.
class ParticleTest : public ::testing::Test {
 protected:
  // The reference points into a component the world owns. Tests keep it while they create further
  // systems, so adding objects must not move existing components.
  ParticleSystem& Make(ParticleSystemDef def, Vec3 at = {}) {
    auto& o = world.CreateObject("Fx");
    o.transform().SetPosition(at);
    return o.AddComponent<ParticleSystem>(std::move(def));
  }
  void Run(float seconds) {
    // The added half rounds to the nearest whole frame, so a product that lands just under a whole
    // number does not lose its last step. Run(0.5f) is 30 steps.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Step(1.0f / 60);
  }
  Services services;
  World world{services};
};

TEST_F(ParticleTest, BurstsAndRateEmitOnSchedule) {
  // The bursts are listed out of time order on purpose, as the schedule must not depend on list
  // order. A life of 10 seconds outlasts the test, so the count equals everything emitted so far.
  auto& ps = Make({.duration = 2, .looping = false, .emissionRate = 30, .bursts = {{1.0f, 50}, {0, 10}},
                   .startLifetime = {10, 10}});
  EXPECT_EQ(ps.ParticleCount(), 10) << "a burst at 0 goes off on Play";
  Run(0.5f);
  EXPECT_NEAR(ps.ParticleCount(), 10 + 15, 1);
  Run(0.6f);
  // At 1.1 seconds the rate has given 1.1 * 30 = 33 and the second burst has gone off. The margin
  // of 1 allows for a particle falling on either side of a frame.
  EXPECT_NEAR(ps.ParticleCount(), 10 + 33 + 50, 1);
  Run(1.0f);
  EXPECT_FALSE(ps.IsEmitting()) << "a one-shot stops after its duration";
  EXPECT_TRUE(ps.IsPlaying()) << "while its particles live";
  // The clock is at 2.1 seconds, but the rate stopped at 2, hence 60 and not 63.
  EXPECT_NEAR(ps.ParticleCount(), 10 + 60 + 50, 1);
}

TEST_F(ParticleTest, LoopingFiresItsBurstEveryCycle) {
  auto& ps = Make({.duration = 1, .emissionRate = 0, .bursts = {{0.5f, 5}}, .startLifetime = {10, 10}});
  Run(3.0f);
  // Bursts at 0.5, 1.5 and 2.5 seconds give 3 * 5.
  EXPECT_EQ(ps.ParticleCount(), 15);
  EXPECT_TRUE(ps.IsEmitting());
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifeAndRespectTheCap) {
  auto& ps = Make({.duration = 0.2f, .looping = false, .emissionRate = 0, .bursts = {{0, 500}}, .maxParticles = 100,
                   .startLifetime = {0.5f, 0.5f}});
  EXPECT_EQ(ps.ParticleCount(), 100);
  Run(0.6f);
  EXPECT_EQ(ps.ParticleCount(), 0);
  EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleTest, GravityDragAndSpaces) {
  // World space: particles stay where they were born when the emitter moves.
  auto& falling = Make({.emissionRate = 0, .bursts = {{0, 1}}, .startLifetime = {5, 5}, .startSpeed = {0, 0},
                        .gravity = 1, .shape = ParticleSystemDef::Shape::Point},
                       {0, 10, 0});
  Run(1.0f);
  ASSERT_EQ(falling.ParticleCount(), 1);
  // Free fall for one second covers 4.905. Stepping it at 60 frames is off by about 0.08, which
  // the tolerance covers.
  EXPECT_NEAR(falling.Particles()[0].position.y, 10 - 0.5f * 9.81f, 0.15f);
  falling.transform().SetPosition({50, 0, 0});
  EXPECT_NEAR(falling.WorldPosition(falling.Particles()[0]).x, 0, 1e-4f);

  // Local space: they ride along with the emitter.
  auto& riding = Make({.emissionRate = 0, .bursts = {{0, 1}}, .startLifetime = {5, 5}, .startSpeed = {0, 0},
                       .shape = ParticleSystemDef::Shape::Point, .space = ParticleSystemDef::Space::Local},
                      {1, 2, 3});
  // No step runs between the move and the check, so the world position has to be worked out from
  // the emitter's transform when asked for.
  riding.transform().SetPosition({4, 5, 6});
  EXPECT_EQ(riding.WorldPosition(riding.Particles()[0]), (Vec3{4, 5, 6}));

  // Drag slows a particle down.
  auto& slowed = Make({.emissionRate = 0, .bursts = {{0, 1}}, .startLifetime = {5, 5}, .startSpeed = {4, 4},
                       .drag = 1, .shape = ParticleSystemDef::Shape::Point, .coneAngle = 0});
  Run(0.5f);
  // A loss in proportion to speed leaves about 4 * 0.61 = 2.4 after half a second, under the bound
  // of 2.8.
  EXPECT_LT(slowed.Particles()[0].velocity.Length(), 4 * 0.7f);
}

TEST_F(ParticleTest, SphereShapeStartsOnTheSurfaceMovingOutOrIn) {
  for (bool outwards : {true, false}) {
    auto& ps = Make({.emissionRate = 0, .bursts = {{0, 50}}, .startSpeed = {1, 1},
                     .shape = ParticleSystemDef::Shape::Sphere, .shapeRadius = 2, .outwards = outwards},
                    {5, 0, 0});
    for (const auto& p : ps.Particles()) {
      Vec3 r = p.position - Vec3{5, 0, 0};
      EXPECT_NEAR(r.Length(), 2, 1e-3f);
      // The dot product is positive when the velocity points away from the centre, so one
      // comparison serves both directions.
      EXPECT_EQ(Vec3::Dot(r, p.velocity) > 0, outwards);
    }
  }
}

TEST_F(ParticleTest, ColourAndSizeFollowTheirCurves) {
  auto& ps = Make({.emissionRate = 0, .bursts = {{0, 1}}, .startLifetime = {2, 2}, .startSize = {1, 1},
                   .startColors = {Color{1, 0.5f, 0, 1}},
                   .colorOverLife = {{0, Color::White()}, {1, Color{1, 1, 1, 0}}}, .sizeStart = 1, .sizeEnd = 0});
  Run(1.0f);
  const auto& p = ps.Particles()[0];
  EXPECT_NEAR(ps.CurrentColor(p).a, 0.5f, 0.02f);
  // The curve is white at both keys and the start colour has green 0.5. The two are multiplied; a
  // curve that replaced the start colour would give 1.
  EXPECT_NEAR(ps.CurrentColor(p).g, 0.5f, 1e-4f);
  EXPECT_NEAR(ps.CurrentSize(p), 0.5f, 0.02f);
}

TEST_F(ParticleTest, StopPlayAndPlayOnEnable) {
  auto& idle = Make({.playOnEnable = false, .emissionRate = 100});
  Run(0.2f);
  EXPECT_FALSE(idle.IsPlaying());
  idle.Play();
  Run(0.2f);
  EXPECT_GT(idle.ParticleCount(), 0);
  idle.Stop();
  int left = idle.ParticleCount();
  Run(0.1f);
  EXPECT_LE(idle.ParticleCount(), left) << "stopped: nothing new";
  idle.Stop(true);
  EXPECT_EQ(idle.ParticleCount(), 0);

  auto& shown = Make({.emissionRate = 0, .bursts = {{0, 3}}});
  shown.gameObject().SetActive(false);
  // Clearing while hidden makes sure the three particles counted below are new ones and not
  // survivors.
  shown.Stop(true);
  shown.gameObject().SetActive(true);
  EXPECT_EQ(shown.ParticleCount(), 3) << "showing the object plays it again";
}

TEST_F(ParticleTest, SameSeedSameParticles) {
  ParticleSystemDef def{.emissionRate = 0, .bursts = {{0, 20}}, .startSpeed = {1, 5}, .seed = 42};
  auto& a = Make(def);
  auto& b = Make(def);
  // Nothing has stepped yet, so these are the velocities drawn at birth from the speed range 1 to
  // 5.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(a.Particles()[i].velocity, b.Particles()[i].velocity);
  def.seed = 43;
  auto& c = Make(def);
  EXPECT_NE(a.Particles()[0].velocity, c.Particles()[0].velocity);
}

}  // namespace
}  // namespace pc
