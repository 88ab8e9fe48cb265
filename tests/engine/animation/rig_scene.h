/*
 * Builds a small physics world that tests can step by hand. Constructing a RigScene installs the
 * physics and lays the floor; AddFighter then hangs an animated body and a puppet under one root,
 * and Run advances the world in steps of a sixtieth of a second. A Fighter only points into
 * objects the scene's world created, so it must not be used after its RigScene is gone.
 * StubRenderer stands apart from the scene and has to be handed over by a test that needs one.
 */
#pragma once
// A world with physics, a floor, and humanoid fighters (skeleton, animator,
// puppet), shared by the animation and puppet tests.
#include <memory>

#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/puppet.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/services.h"

namespace pc::testing {

/// Idle (still, looping) and "swing": the right arm swings forward and back
/// once a second, the body bobs. Parameter "animation": 1 plays the swing.
inline std::shared_ptr<AnimatorController> SwingController() {
  auto idle = std::make_shared<AnimationClip>();
  idle->name = "idle";
  idle->loop = true;
  idle->length = 1;
  idle->Rotate("Head", 0, Vec3{0, 0, 0});
  auto swing = std::make_shared<AnimationClip>();
  swing->name = "swing";
  swing->loop = true;
  swing->interpolation = Interpolation::Smooth;
  // The keys at 0 and 1.0 s are equal for each bone, so the loop closes without a jump.
  swing->Rotate("RightUpperArm", 0, Vec3{0, 0, 0})
      .Rotate("RightUpperArm", 0.5f, Vec3{-100, 0, 0})
      .Rotate("RightUpperArm", 1.0f, Vec3{0, 0, 0})
      .Rotate("RightLowerArm", 0, Vec3{-10, 0, 0})
      .Rotate("RightLowerArm", 0.5f, Vec3{-60, 0, 0})
      .Rotate("RightLowerArm", 1.0f, Vec3{-10, 0, 0})
      .Rotate("Spine", 0, Vec3{0, 0, 0})
      .Rotate("Spine", 0.5f, Vec3{10, 15, 0})
      .Rotate("Spine", 1.0f, Vec3{0, 0, 0});
  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"animation", AnimatorParameter::Type::Int, 0}};
  c->states = {{"idle", idle, 1}, {"swing", swing, 1}};
  // The swing cuts in at once, while the return to idle blends over 0.2 s. A parameter value other
  // than 0 or 1 meets neither condition.
  c->transitions = {{.from = "*", .to = "swing", .conditions = {{"animation", AnimatorCondition::Op::Equals, 1}},
                     .duration = 0},
                    {.from = "*", .to = "idle", .conditions = {{"animation", AnimatorCondition::Op::Equals, 0}},
                     .duration = 0.2f}};
  c->defaultState = "idle";
  return c;
}

/// A renderer that draws, or one that draws nothing (as headless), for what
/// only drawing reads.
class StubRenderer final : public Renderer {
 public:
  explicit StubRenderer(bool drawsNothing) : drawsNothing_(drawsNothing) {}
  int ViewportWidth() const override { return 540; }
  int ViewportHeight() const override { return 960; }
  // Reports only the constructor's flag; SubmitUi discards its list whichever way it is set.
  bool IsNull() const override { return drawsNothing_; }
  void SubmitUi(const UiDrawList&) override {}
  bool Screenshot(const std::string&, std::string*) override { return false; }

 private:
  bool drawsNothing_;
};

struct Fighter {
  SceneObject* root = nullptr;
  Transform* skeleton = nullptr;
  Animator* animator = nullptr;
  Puppet* puppet = nullptr;
};

struct RigScene {
  // Declaration order matters: the world is built from services, and because members are destroyed
  // in reverse, it goes before both the physics and the services.
  Services services;
  Physics physics;
  World world{services};

  RigScene() {
    physics.Install(world);
    auto& floor = world.CreateObject("Floor");
    floor.SetTag("Floor");
    // The box is 1 high and centred at -0.5, which puts its top at y = 0.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>(BoxCollider::Def{.size = {40, 1, 40}});
  }

  Fighter AddFighter(Vec3 at, float yawDegrees = 0,
                     std::shared_ptr<const AnimatorController> controller = SwingController()) {
    Fighter f;
    f.root = &world.CreateObject("Fighter");
    f.root->transform().SetPosition(at);
    f.root->transform().SetEulerAngles({0, yawDegrees, 0});
    auto& body = world.CreateObject("Body", &f.root->transform());
    f.skeleton = &BuildSkeleton(world, body.transform(), MakeHumanoidSkeleton());
    f.animator = &body.AddComponent<Animator>(std::move(controller));
    auto& puppetObject = world.CreateObject("Puppet", &f.root->transform());
    // Comes last because the puppet takes both the skeleton and the animator made above.
    f.puppet = &puppetObject.AddComponent<Puppet>(MakeHumanoidPuppet(), *f.skeleton, f.animator);
    return f;
  }

  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so float error cannot drop one: 0.99 s gives 59.4 +
    // 0.5, cut to 59. Less than 1/120 s runs no frame.
    int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
  }
};

}  // namespace pc::testing
