// Spectators: a flying body knocks one over once (one sound, one shake, one
// coin), a fallen one does not cheer, a standing one does, and a reset
// stands it up again.
#include "game/presentation/audio_manager.h"
#include "game/presentation/crowd.h"
#include "game/presentation/crowd_member.h"
#include "game/presentation/presentation_fixture.h"
#include "game/shared/animator_file.h"

namespace game {
namespace {

// Fixture for spectators in a physics world. SetUp registers the looks, Member places one, and
// ThrowThrough sends a body at it. The hooks given to the templates only count, so a test can tell
// one knock-down from two.
struct CrowdTest : testing::PresentationWorld {
  int coins = 0;
  int shakes = 0;
  // Hides the base's member of the same name: inside this struct, audio means the manager and not
  // the silent device.
  AudioManager* audio = nullptr;

  void SetUp() override {
    PresentationWorld::SetUp();
    audio = &world->CreateObject("AudioManager").AddComponent<AudioManager>();
    // Has to run before Member, which instantiates these templates by path. The hooks capture
    // this, so a shake or coin from any spectator lands in the fixture's counters.
    RegisterCrowdTemplates(resources,
                           LoadAnimatorController(storage, PALMCLASH_ASSETS_DIR "/animation/crowd.json", "crowd"),
                           {.audio = audio,
                            .continuousHaptic = [this](float) { ++shakes; },
                            .coinDropped = [this](pc::Vec3) { ++coins; }});
  }
  Crowd& Member(int look, pc::Vec3 at) {
    pc::SceneObject* o = resources.Instantiate(CrowdTemplatePath(look), *world, nullptr, at);
    return *o->GetComponent<Crowd>();
  }
  /// A body that flies along x through the spectator at `at` (from 3 m away).
  void ThrowThrough(pc::Vec3 at) {
    pc::SceneObject& o = world->CreateObject("Fighter");
    o.transform().SetPosition(at + pc::Vec3{-3, 1.5f, 0});
    o.AddComponent<pc::SphereCollider>(pc::SphereCollider::Def{.radius = 0.4f});
    auto& body = o.AddComponent<pc::RigidBody>(pc::RigidBody::Def{.mass = 10, .useGravity = false});
    // At 12 m/s from 3 m away the body arrives after about a quarter of a second, well inside the
    // one second the tests wait.
    body.SetVelocity({12, 0, 0});
  }
  static int Animation(const Crowd& c) { return c.animator()->GetInteger("animation"); }
};

TEST_F(CrowdTest, HitTwiceFallsOnceAndPaysOneCoin) {
  Crowd& fan = Member(0, {0, 0, 0});
  Frame();
  EXPECT_EQ(Animation(fan), Crowd::kIdle);
  ThrowThrough({0, 0, 0});
  Seconds(1);
  // The spectator is already down for this second body, so every count below must stay at one.
  ThrowThrough({0, 0, 0});
  Seconds(2);
  EXPECT_TRUE(fan.hit());
  EXPECT_EQ(Animation(fan), Crowd::kFall);
  EXPECT_EQ(Count("crowd", "what", "fall"), 1);
  EXPECT_EQ(Count("sound", "clip", "slap_miss"), 1);
  EXPECT_EQ(Count("sound", "source", "CrowdMember"), 1) << "on its own source";
  EXPECT_EQ(shakes, 1);
  EXPECT_EQ(coins, 1);
  EXPECT_FALSE(fan.animator()->Enabled()) << "lying still once the fall is over";
}

TEST_F(CrowdTest, AFallenSpectatorDoesNotCheerAndAResetStandsItUp) {
  Crowd& fallen = Member(1, {0, 0, 0});
  // Five metres to the side of the body's path along z = 0, so only the other spectator is struck.
  Crowd& standing = Member(2, {0, 0, 5});
  Frame();
  ThrowThrough({0, 0, 0});
  Seconds(2);
  ASSERT_TRUE(fallen.hit());

  fallen.Cheer();
  standing.Cheer();
  Seconds(1.2f);
  EXPECT_EQ(Animation(fallen), Crowd::kFall);
  EXPECT_GE(Animation(standing), Crowd::kFirstCheer);
  EXPECT_LE(Animation(standing), Crowd::kLastCheer);

  // The flag, the animation number and the animator are checked with no frame in between, so the
  // reset must change all three at once.
  fallen.ResetCrowd();
  EXPECT_FALSE(fallen.hit());
  EXPECT_EQ(Animation(fallen), Crowd::kIdle);
  EXPECT_TRUE(fallen.animator()->Enabled());
  Seconds(2);
  EXPECT_EQ(fallen.animator()->CurrentStateName(), "wake") << "it gets up, then holds still";
  EXPECT_FALSE(fallen.animator()->Enabled());
  // Standing again, it can be knocked over again.
  ThrowThrough({0, 0, 0});
  Seconds(1);
  // Events pile up for the whole test: one fall from before the reset and one after it.
  EXPECT_EQ(Count("crowd", "what", "fall"), 2);
}

}  // namespace
}  // namespace game
