// Physics plus animation for two humanoid puppets, one fixed step per iteration.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/puppet.h"
#include "platform/scene.h"
#include "platform/services.h"

namespace {

using namespace pc;

// Every bone's last key at 1.0 repeats its first at 0, for example -10 degrees on the lower arm,
// so the looping clip wraps without a jump. The event sits on that same end key.
std::shared_ptr<AnimatorController> SlapController() {
  auto slap = std::make_shared<AnimationClip>();
  slap->loop = true;
  slap->interpolation = Interpolation::Smooth;
  slap->Rotate("RightUpperArm", 0, Vec3{0, 0, 0})
      .Rotate("RightUpperArm", 0.4f, Vec3{-100, -30, 0})
      .Rotate("RightUpperArm", 0.6f, Vec3{-90, 40, 0})
      .Rotate("RightUpperArm", 1.0f, Vec3{0, 0, 0})
      .Rotate("RightLowerArm", 0, Vec3{-10, 0, 0})
      .Rotate("RightLowerArm", 0.5f, Vec3{-40, 0, 0})
      .Rotate("RightLowerArm", 1.0f, Vec3{-10, 0, 0})
      .Rotate("Spine", 0, Vec3{0, 0, 0})
      .Rotate("Spine", 0.5f, Vec3{10, 20, 0})
      .Rotate("Spine", 1.0f, Vec3{0, 0, 0})
      .Event(1.0f, "OnAnimationComplete");
  auto c = std::make_shared<AnimatorController>();
  c->states = {{"slap", slap, 1}};
  return c;
}

// Member order matters: world is constructed from services, so services is declared before it.
// Destruction runs in reverse, so the world and its objects go while physics and services still
// exist. The puppet pointers are borrowed from the world.
struct Duel {
  Services services;
  Physics physics;
  World world{services};
  Puppet* puppets[2] = {};

  Duel() {
    physics.Install(world);
    auto& floor = world.CreateObject("Floor");
    floor.SetTag("Floor");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0. The table, 0.8 high and
    // centred at 0.4, therefore stands exactly on it.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>(BoxCollider::Def{.size = {40, 1, 40}});
    auto& table = world.CreateObject("Table");
    table.transform().SetPosition({0, 0.4f, 0});
    table.AddComponent<BoxCollider>(BoxCollider::Def{.size = {1.2f, 0.8f, 0.5f}});
    for (int i = 0; i < 2; ++i) {
      auto& root = world.CreateObject("Fighter");
      // The roots stand 1.4 apart along z, with the 0.5 deep table between them, and are turned
      // half a circle from each other.
      root.transform().SetPosition({0, 0, i == 0 ? -0.7f : 0.7f});
      root.transform().SetEulerAngles({0, i == 0 ? 0.0f : 180.0f, 0});
      auto& body = world.CreateObject("Body", &root.transform());
      Transform& skeleton = BuildSkeleton(world, body.transform(), MakeHumanoidSkeleton());
      auto& animator = body.AddComponent<Animator>(SlapController());
      auto& puppetObject = world.CreateObject("Puppet", &root.transform());
      PuppetDef def = MakeHumanoidPuppet();
      // The tag goes into the definition before the puppet is built from it. The puppet also takes
      // the skeleton and the animator, so both are made first.
      for (auto& m : def.muscles)
        if (m.bone == "RightHand") m.tag = "Hand";
      puppets[i] = &puppetObject.AddComponent<Puppet>(def, skeleton, &animator);
      // The first animator advances by 0 and the second by 0.3 seconds of the one second clip.
      animator.Advance(0.3f * i);  // out of phase
    }
    // 30 steps of 0.02 are 0.6 simulated seconds, run in the constructor and so outside the timed
    // loop.
    for (int i = 0; i < 30; ++i) world.Step(0.02f);
  }
};

/// Both fighters alive, one slapping: the ordinary exchange.
void BM_FightersFixedStep(benchmark::State& state) {
  Duel duel;
  for (auto _ : state) duel.world.Step(0.02f);  // one fixed step, one update
  state.counters["bodies"] = duel.puppets[0]->MuscleCount() + duel.puppets[1]->MuscleCount();
  // One iteration is one step, so dividing the iteration count by the measured time gives steps
  // per second.
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FightersFixedStep);

/// One fighter knocked out and flying across the room while the other stands.
void BM_KnockOutFlightFixedStep(benchmark::State& state) {
  Duel duel;
  duel.puppets[1]->Kill();
  duel.puppets[1]->RootBody()->ApplyImpulse({0, 1200, 2300});
  int steps = 0;
  for (auto _ : state) {
    duel.world.Step(0.02f);
    // 400 steps of 0.02 are 8 simulated seconds between throws. The timer is paused so that
    // applying the impulse isn't counted.
    if (++steps == 400) {  // landed and settled: throw again so the flight is what we measure
      state.PauseTiming();
      duel.puppets[1]->RootBody()->ApplyImpulse({0, 1200, -2300});
      steps = 0;
      state.ResumeTiming();
    }
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KnockOutFlightFixedStep);

}  // namespace
