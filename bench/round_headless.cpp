// A whole headless round, first tap to the round end screen, in the real game
// with the scene data as shipped: the player's slaps land by contact, the
// opponent answers, the knock-out throw is measured and the ruler comes down.
// Reports simulated frames per real second and how much faster than real
// time the round runs (60 frames are one second of play).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/game_setup.h"
#include "game/match/character.h"
#include "game/match/game_manager.h"
#include "game/ui/ui_manager.h"
#include "platform/storage.h"

namespace {

using game::GameManager;
using Screen = game::UIManager::Screen;

void BM_WholeHeadlessRound(benchmark::State& state) {
  int64_t total = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    app::Backends backends;
    app::CreateBackends(backends, true, 3, "/tmp/palmclash_bench_round");
    auto world = std::make_unique<pc::World>(backends.services);
    app::AttachBackends(backends, *world);
    app::BuildGame(*world, pc::SceneData::Load(PALMCLASH_SOURCE_DIR "/assets/scene"));
    GameManager& gm = *GameManager::Instance();
    GameManager::PlayerData().SetBestHitDistance(0);
    int64_t frames = 0;  // from the first tap
    auto step = [&] {
      world->Step(1.0f / 60.0f);
      ++frames;
    };
    while (gm.UIManager()->CurrentScreen() != Screen::HOME_PANEL) world->Step(1.0f / 60.0f);
    gm.UIManager()->SwitchScreen(Screen::GAME_PLAY_PANEL);
    gm.StartGame();
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    for (int turn = 0; turn < 60 && gm.UIManager()->CurrentScreen() != Screen::LEVEL_COMPLETE_PANEL; ++turn) {
      if (gm.MyTurn()) {
        if (gm.phase() != GameManager::Phase::Exchange) gm.PlayBendAnimation();
        for (int i = 0; i < 600 && gm.player() && !gm.player()->canHit; ++i) step();
        if (!gm.player() || !gm.player()->canHit) break;
        gm.player()->canHit = false;
        gm.Hit(game::SlapGrade{.hitType = GameManager::HitType::PERFECT, .hitForce = GameManager::HitForce::KILL,
                               .slowMotionOn = true});
      }
      for (int i = 0; i < 1200 && !(gm.player() && gm.player()->canHit) &&
                      gm.UIManager()->CurrentScreen() != Screen::LEVEL_COMPLETE_PANEL;
           ++i)
        step();
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    total += frames;
    state.counters["frames"] = static_cast<double>(frames);
    world.reset();
    state.ResumeTiming();
  }
  const double fps = static_cast<double>(total) / seconds;
  state.counters["simulated_fps"] = fps;
  state.counters["x_realtime"] = fps / 60.0;
}
BENCHMARK(BM_WholeHeadlessRound)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
