// The game's own two fighters, built from their character data, one fixed
// step of physics plus animation per iteration: idle, one bending in, the
// other slapping, over and over.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/file_storage.h"
#include "game/match/character.h"
#include "game/match/character_template.h"
#include "game/match/fighter_rig.h"
#include "platform/physics.h"
#include "platform/services.h"

namespace {

// The storage, physics and services are declared before the world, so the world is destroyed
// first. The fighters are borrowed pointers to components the world's objects hold.
struct Arena {
  pc::FileStorage storage{pc::FileStorageOptions{.dataDir = "/tmp/palmclash_bench"}};
  pc::Physics physics;
  pc::Services services;
  std::unique_ptr<pc::World> world;
  game::Character* fighters[2] = {};

  Arena() {
    // The storage pointer is filled in before the world is built from the services, which is why
    // the world is a pointer made here and not a plain member.
    services.storage = &storage;
    world = std::make_unique<pc::World>(services);
    physics.Install(*world);
    const std::string assets = PALMCLASH_SOURCE_DIR "/assets";
    auto controller = game::LoadFighterController(storage, assets + "/animation/fighter.json");
    pc::SceneObject& floor = world->CreateObject("Floor");
    // A box 1 high centred at -3.07 has its top at -2.57, the height given to the first fighter's
    // root below.
    floor.transform().SetPosition({0, -3.07f, 0});
    floor.AddComponent<pc::BoxCollider>(pc::BoxCollider::Def{.size = {400, 1, 400}});
    const char* names[2] = {"Rookie", "Viking"};
    for (int i = 0; i < 2; ++i) {
      auto text = storage.ReadFile(assets + "/characters/" + names[i] + ".json");
      auto json = pc::ParseJsonLimited(*text);
      // The node points into json, which lives until the end of this pass and so outlasts the
      // load.
      game::CharacterTemplate t = game::LoadCharacterTemplate(pc::DataNode(&*json, names[i], ""));
      pc::SceneObject& root = game::BuildFighter(*world, nullptr, t, controller);
      // Only the second fighter takes its place and rotation from its character data; the first is
      // put at fixed values.
      root.transform().SetPosition(i == 0 ? pc::Vec3{-1.84f, -2.57f, 0} : t.position);
      root.transform().SetEulerAngles(i == 0 ? pc::Vec3{0, 90, 0} : t.rotation);
      // BuildFighter returns the root, while the character component sits on its child named
      // Player.
      fighters[i] = root.transform().Find("Player")->object().GetComponent<game::Character>();
      fighters[i]->Init(100, 10);
    }
    fighters[1]->PlayAnimation(game::Character::CharacterAnimation::BEND);
    fighters[0]->PlayAnimation(game::Character::CharacterAnimation::PERFECT_HIT);
  }
};

void BM_BothFightersFixedStep(benchmark::State& state) {
  Arena arena;
  // Runs 0.6 simulated seconds untimed, so building the arena and the first steps stay out of the
  // result.
  for (int i = 0; i < 30; ++i) arena.world->Step(0.02f);
  for (auto _ : state) arena.world->Step(0.02f);  // one frame of one fixed step
  state.counters["bodies"] = arena.physics.ObjectCount();
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BothFightersFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace
