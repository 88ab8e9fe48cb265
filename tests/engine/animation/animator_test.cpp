/*
 * Checks state switching, crossfades, events and culling of the animator, then the JSON loader for
 * clips and controllers, then skeleton building. The animator tests put an Animator on the body of
 * a small scene, set a parameter or call Play, and step the world at 60 frames a second where time
 * matters. Results are read back from the animator's state, from the bone transforms and from an
 * event log added to the same object. A parameter set between steps is acted on by the next step,
 * so pose and event checks come after a run.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/rig_scene.h"
#include "platform/animation.h"
#include "platform/services.h"

namespace pc {
namespace {

/// Notes each event with the animator's state time when it arrived.
struct EventLog : Component, AnimationEventReceiver {
  // names[i] and times[i] describe the same event. The times come from the world's clock, so a
  // test that wants clip time subtracts the moment it started the clip.
  std::vector<std::string> names;
  std::vector<double> times;
  void OnAnimationEvent(const AnimationEvent& e) override {
    names.push_back(e.function);
    times.push_back(world().time().time);
  }
};

// Member order matters: the world is built from services, and the objects from the world, so each
// must be declared after what it uses. The arm hangs two levels below the body, so a track has to
// find its bone by name deeper than the direct children.
struct AnimScene {
  Services services;
  World world{services};
  SceneObject& body = world.CreateObject("Body");
  Transform& arm = world.CreateObject("RightUpperArm", &world.CreateObject("Chest", &body.transform()).transform())
                       .transform();

  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame. Without it, a product that lands just under a whole
    // number, say 17.99 for 18, would lose a frame in the cast.
    int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
  }
};

// Builds a two-state controller: idle holds a constant pose, so checks against it do not depend on
// when they run, while slap swings the arm to -90 degrees and back within one second. No start
// state is named, and the tests expect the first one listed, idle.
std::shared_ptr<AnimatorController> FighterLikeController() {
  auto idle = std::make_shared<AnimationClip>();
  idle->name = "idle";
  idle->loop = true;
  idle->Rotate("RightUpperArm", 0, Vec3{0, 0, 10}).Rotate("RightUpperArm", 2, Vec3{0, 0, 10});
  auto slap = std::make_shared<AnimationClip>();
  slap->name = "slap";
  slap->Rotate("RightUpperArm", 0, Vec3{0, 0, 0})
      .Rotate("RightUpperArm", 0.5f, Vec3{-90, 0, 0})
      .Rotate("RightUpperArm", 1.0f, Vec3{0, 0, 0})
      .Event(0.5f, "OnHandForward")
      .Event(1.0f, "OnAnimationComplete");
  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"animation", AnimatorParameter::Type::Int, 0}, {"Reset", AnimatorParameter::Type::Trigger, 0}};
  c->states = {{"idle", idle, 1}, {"slap", slap, 1}};
  // Both transitions leave from any state. The slap condition stays true while "animation" is 4,
  // so the single pair of events in the tests also shows that slap does not restart itself.
  c->transitions = {
      {.from = "*", .to = "slap", .conditions = {{"animation", AnimatorCondition::Op::Equals, 4}}, .duration = 0},
      {.from = "*", .to = "idle", .conditions = {{"Reset", AnimatorCondition::Op::Trigger, 0}}, .duration = 0.25f},
  };
  return c;
}

TEST(Animator, SwitchesClipOnParameterAndFiresEachEventOnceAtItsTime) {
  AnimScene s;
  auto& anim = s.body.AddComponent<Animator>(FighterLikeController());
  auto& log = s.body.AddComponent<EventLog>();
  s.Run(0.5f);
  EXPECT_EQ(anim.CurrentStateName(), "idle");
  EXPECT_NEAR(Quat::Angle(s.arm.LocalRotation(), Quat::Euler(0, 0, 10)), 0, 0.01f);

  // The condition needs exactly 4. The clock is read before the first step that can see the new
  // value, so event times measured from it can be up to one frame late.
  anim.SetInteger("animation", 4);
  double start = s.world.time().time;
  s.Run(0.25f);
  EXPECT_EQ(anim.CurrentStateName(), "slap");
  // The swing covers 90 degrees in 0.5 s, so 0.25 s gives -45. One frame is worth 180 / 60 = 3
  // degrees, which is the tolerance.
  EXPECT_NEAR(Quat::Angle(s.arm.LocalRotation(), Quat::Euler(-45, 0, 0)), 0, 3.0f);  // half-way up
  s.Run(2.0f);  // long past the clip's end: it holds its last pose and fires nothing more
  ASSERT_EQ(log.names, (std::vector<std::string>{"OnHandForward", "OnAnimationComplete"}));
  EXPECT_NEAR(log.times[0] - start, 0.5, 1.0 / 60 + 1e-4);
  EXPECT_NEAR(log.times[1] - start, 1.0, 1.0 / 60 + 1e-4);
  EXPECT_EQ(anim.CurrentStateName(), "slap");
  // Normalized time keeps counting past 1 on a clip that does not loop, even though the pose is
  // held.
  EXPECT_GT(anim.NormalizedTime(), 1.0f);
}

// A culled animator poses nothing where nothing draws; its states, their
// times and its events run on all the same.
TEST(Animator, CulledPosesOnlyWhereSomethingDraws) {
  struct Case {
    const char* what;
    PoseCulling culling;
    int renderer;  ///< 0 none, 1 draws, 2 draws nothing
    bool posed;
  };
  // Only a culling animator with nothing to draw for may skip the pose. Having no renderer at all
  // counts the same as having one that draws nothing.
  for (const Case& c : {Case{"not culled, headless", PoseCulling::Never, 2, true},
                        Case{"culled, drawn", PoseCulling::WhenNothingDraws, 1, true},
                        Case{"culled, headless", PoseCulling::WhenNothingDraws, 2, false},
                        Case{"culled, no renderer", PoseCulling::WhenNothingDraws, 0, false}}) {
    AnimScene s;
    testing::StubRenderer renderer(c.renderer == 2);
    if (c.renderer) s.services.renderer = &renderer;
    auto& anim = s.body.AddComponent<Animator>(FighterLikeController());
    anim.SetCulling(c.culling);
    auto& log = s.body.AddComponent<EventLog>();
    // Taken before any step, so a culled arm can be compared for exact equality: it must not have
    // been written at all.
    const Quat rest = s.arm.LocalRotation();
    anim.SetInteger("animation", 4);
    s.Run(0.25f);
    EXPECT_EQ(anim.CurrentStateName(), "slap") << c.what;
    if (c.posed) EXPECT_NEAR(Quat::Angle(s.arm.LocalRotation(), Quat::Euler(-45, 0, 0)), 0, 3.0f) << c.what;
    else EXPECT_EQ(s.arm.LocalRotation(), rest) << c.what;
    // Brings the total to 1.25 s, past the slap's last event at 1.0 s.
    s.Run(1.0f);
    EXPECT_EQ(log.names, (std::vector<std::string>{"OnHandForward", "OnAnimationComplete"})) << c.what;
  }
}

TEST(Animator, TriggerIsConsumedAndCrossfadeBlends) {
  AnimScene s;
  auto& anim = s.body.AddComponent<Animator>(FighterLikeController());
  anim.SetInteger("animation", 4);
  s.Run(0.5f);  // arm up at -90
  // Clears the slap condition first. Left at 4, it would still hold from any state and could
  // compete with the return to idle.
  anim.SetInteger("animation", 0);
  anim.SetTrigger("Reset");
  s.world.Step(1.0f / 60.0f);
  EXPECT_TRUE(anim.IsInTransition());
  EXPECT_EQ(anim.NextStateName(), "idle");
  EXPECT_FALSE(anim.GetBool("Reset"));  // taken by the transition
  s.Run(0.1f);
  // Mid-fade the arm is between the slap's pose and idle's.
  float toIdle = Quat::Angle(s.arm.LocalRotation(), Quat::Euler(0, 0, 10));
  // The fade starts about 90 degrees away from idle's pose. After 7 frames, some 0.12 s of the
  // 0.25 s fade, the arm must have left one end without reaching the other.
  EXPECT_GT(toIdle, 10.0f);
  EXPECT_LT(toIdle, 85.0f);
  s.Run(0.3f);
  EXPECT_FALSE(anim.IsInTransition());
  EXPECT_EQ(anim.CurrentStateName(), "idle");
  EXPECT_NEAR(Quat::Angle(s.arm.LocalRotation(), Quat::Euler(0, 0, 10)), 0, 0.01f);
}

TEST(Animator, LoopingClipFiresOncePerLoopAndDisabledAnimatorFreezes) {
  AnimScene s;
  auto clip = std::make_shared<AnimationClip>();
  clip->loop = true;
  clip->length = 0.5f;
  clip->Rotate("RightUpperArm", 0, Vec3{0, 0, 0}).Rotate("RightUpperArm", 0.5f, Vec3{0, 90, 0});
  clip->Event(0, "OnStep");
  auto c = std::make_shared<AnimatorController>();
  c->states = {{"cheer", clip, 1}};
  auto& anim = s.body.AddComponent<Animator>(c);
  auto& log = s.body.AddComponent<EventLog>();
  // Stops short of the fifth event, due at 2.0 s. The log is added after the animator yet still
  // receives the event at t = 0, so that one fires during a step and not when the animator is
  // added.
  s.Run(1.9f);
  EXPECT_EQ(log.names.size(), 4u);  // t = 0, 0.5, 1.0, 1.5
  anim.SetEnabled(false);
  Quat frozen = s.arm.LocalRotation();
  // Long enough to cross the loop starts at 2.0 and 2.5 s, which would add events if the animator
  // still ran.
  s.Run(1.0f);
  EXPECT_EQ(s.arm.LocalRotation(), frozen);
  EXPECT_EQ(log.names.size(), 4u);
}

TEST(Animator, UnknownNamesAreIgnored) {
  AnimScene s;
  auto& anim = s.body.AddComponent<Animator>(FighterLikeController());
  // Setting an undeclared parameter must not create it, so reading it back gives 0 and not 3.
  anim.SetInteger("nope", 3);
  EXPECT_EQ(anim.GetInteger("nope"), 0);
  anim.Play("nowhere");
  EXPECT_EQ(anim.CurrentStateName(), "idle");
  // Play takes effect at once, with no step in between. The slap lasts 1 s, so the offset 0.5
  // reads the same in seconds as in normalized time.
  anim.Play("slap", 0.5f);
  EXPECT_EQ(anim.CurrentStateName(), "slap");
  EXPECT_NEAR(anim.NormalizedTime(), 0.5f, 1e-5f);
}

// "when" takes one condition or a list. The list must need all its entries: with animation at 1,
// "animation < 2" holds but "animation != 1" does not, so fall is not pulled back to idle.
constexpr const char* kLibrary = R"({
  "clips": {
    "idle": { "loop": true, "length": 1,
              "tracks": { "RightUpperArm": [ {"t": 0, "rot": [0, 0, 0]} ] } },
    "fall": { "length": 1, "interpolation": "smooth",
              "tracks": { "Chest": [ {"t": 0, "rot": [0, 0, 0]}, {"t": 1, "rot": [80, 0, 0], "pos": [0, -0.5, 0]} ] },
              "events": [ {"t": 0, "function": "OnFallAnimationStart"},
                          {"t": 0.5, "function": "OnFallAnimationMid"},
                          {"t": 1, "function": "OnFallAnimationComplete"} ] }
  },
  "controllers": {
    "crowd": { "parameters": { "animation": 0 }, "default": "idle",
               "states": { "idle": {"clip": "idle"}, "fall": {"clip": "fall"} },
               "transitions": [ {"from": "*", "to": "fall", "when": "animation == 1", "duration": 0},
                                {"from": "*", "to": "idle", "when": ["animation != 1", "animation < 2"]} ] }
  }
})";

TEST(AnimationData, LoadsClipsAndControllerThatRun) {
  auto lib = LoadAnimationLibraryText(kLibrary, "crowd.json");
  ASSERT_EQ(lib.clips.size(), 2u);
  ASSERT_TRUE(lib.controllers.count("crowd"));
  AnimScene s;
  auto& anim = s.body.AddComponent<Animator>(lib.controllers.at("crowd"));
  auto& log = s.body.AddComponent<EventLog>();
  anim.SetInteger("animation", 1);
  // Runs 0.5 s past the end of fall, so the chest checks below see the held last key.
  s.Run(1.5f);
  EXPECT_EQ(log.names, (std::vector<std::string>{"OnFallAnimationStart", "OnFallAnimationMid",
                                                 "OnFallAnimationComplete"}));
  Transform* chest = s.body.transform().Find("Chest");
  EXPECT_NEAR(Quat::Angle(chest->LocalRotation(), Quat::Euler(80, 0, 0)), 0, 0.1f);
  EXPECT_NEAR(chest->LocalPosition().y, -0.5f, 1e-4f);
}

TEST(AnimationData, BadShapesNameFileAndKey) {
  struct Case {
    const char* json;
    const char* mentions;
  };
  // Each entry breaks one thing and gives the text the error must contain, usually the path to the
  // bad key. A state without a clip is legal, which lets the transition cases get as far as their
  // own mistake.
  const Case cases[] = {
      {R"({"clips": {"a": {"tracks": {"Arm": [{"rot": [0, 0, 0]}]}}}})", "clips.a.tracks.Arm[0]: missing \"t\""},
      {R"({"clips": {"a": {"tracks": {"Arm": [{"t": 0, "rot": [0, 0]}]}}}})", "clips.a.tracks.Arm[0].rot"},
      {R"({"clips": {"a": {"interpolation": "bouncy"}}})", "clips.a.interpolation"},
      {R"({"clips": {"a": {"events": [{"t": 1}]}}})", "clips.a.events[0]: missing \"function\""},
      {R"({"controllers": {"c": {"states": {"s": {"clip": "missing"}}}}})", "no clip named \"missing\""},
      {R"({"controllers": {"c": {"states": {"s": {}}, "transitions": [{"from": "s", "to": "t"}]}}})",
       "controllers.c.transitions[0].to"},
      {R"({"controllers": {"c": {"states": {"s": {}}, "transitions": [{"from": "*", "to": "s", "when": "x = 1"}]}}})",
       "unknown operator"},
      {R"({"controllers": {"c": {"parameters": {"a": 0}, "states": {"s": {}},
          "transitions": [{"from": "*", "to": "s", "when": "a == two"}]}}})",
       "is not a whole number"},
      {R"({"clips": [1, 2]})", "clips: expected an object"},
      {R"({"clips": )", "not valid JSON"},
  };
  for (const auto& c : cases) {
    // Only AnimationDataError is caught; an exception of another type escapes the loop and fails
    // the test.
    try {
      LoadAnimationLibraryText(c.json, "fighter.json");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const AnimationDataError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("fighter.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
    }
  }
}

TEST(Skeleton, BuildsBonesAndRejectsBadOrder) {
  Services services;
  World world{services};
  auto& root = world.CreateObject("Root");
  SkeletonDef def{{{"Hips", "", {0, 1, 0}, {}}, {"Spine", "Hips", {0, 0.2f, 0}, {}}, {"Head", "Spine", {0, 0.5f, 0}, {}}}};
  Transform& hips = BuildSkeleton(world, root.transform(), def);
  Skeleton sk(hips);
  ASSERT_NE(sk.Find("Head"), nullptr);
  // Bone positions are relative to the parent, so the head's height is 1 + 0.2 + 0.5 = 1.7.
  EXPECT_NEAR(sk.Find("Head")->Position().y, 1.7f, 1e-5f);
  EXPECT_EQ(sk.Find("Spine/Head"), sk.Find("Head"));
  EXPECT_EQ(sk.Find("Tail"), nullptr);

  // Arm names Chest as its parent before Chest is listed. Parents must come before their children,
  // or the build throws.
  SkeletonDef bad{{{"Arm", "Chest", {}, {}}, {"Chest", "", {}, {}}}};
  EXPECT_THROW(BuildSkeleton(world, root.transform(), bad), std::invalid_argument);
}

}  // namespace
}  // namespace pc
