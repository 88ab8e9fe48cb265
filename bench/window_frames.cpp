// Frame times of the window at 540x960, each beside its anchor in
// bench/anchors (run both through bench/ratios, which interleaves them):
//   - BM_EngineEmptyFrame: the engine's frame with one camera that only
//     clears (anchor: window_anchor clear);
//   - BM_MatchFrame: the game's busiest moment, a perfect knock-out thrown
//     into the crowd with its confetti, slow motion and the HUD, timed from
//     the slap's landing until the ruler comes down (anchor: window_anchor
//     scene, 51k lit triangles).
// Counters: median_ms, p99_ms (milliseconds per frame). Needs a display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/game_setup.h"
#include "empty_frame_scene.h"
#include "game/match/character.h"
#include "game/match/game_manager.h"
#include "game/ui/ui_manager.h"
#include "platform/rendering.h"
#include "platform/storage.h"

namespace {

using game::GameManager;
using Screen = game::UIManager::Screen;
using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * double(v.size() - 1) + 0.5))];
}

void Report(benchmark::State& state, const std::vector<double>& ms) {
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["frames"] = static_cast<double>(ms.size());
}

void BM_EngineEmptyFrame(benchmark::State& state) {
  std::string error;
  bench::EmptyFrameScene scene(error);
  if (!scene.world) {
    state.SkipWithError(error.c_str());
    return;
  }
  pc::World& world = *scene.world;
  world.Step(1.0f / 60);  // the first frame pays for its uploads
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = Clock::now();
    world.Step(1.0f / 60);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  Report(state, ms);
}
BENCHMARK(BM_EngineEmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

/// The desktop game, played by hand through the director: perfect killing
/// slaps, one knock-out per round, frames timed from each knock-out's slap
/// until the round end screen.
void BM_MatchFrame(benchmark::State& state) {
  app::Backends backends;
  try {
    app::CreateBackends(backends, false, 3, "/tmp/palmclash_bench_window");
  } catch (const app::BackendFailure& e) {
    state.SkipWithError(e.what());
    return;
  }
  auto world = std::make_unique<pc::World>(backends.services);
  app::AttachBackends(backends, *world);
  app::BuildGame(*world, pc::SceneData::Load(PALMCLASH_SOURCE_DIR "/assets/scene"));
  GameManager& gm = *GameManager::Instance();
  std::vector<double> ms;
  // Real frame times feed the game's clocks, as in the window's own loop.
  auto last = Clock::now();
  auto frame = [&](bool timed) {
    auto t0 = Clock::now();
    const float dt = std::clamp(std::chrono::duration<float>(t0 - last).count(), 1.0f / 240, 1.0f / 20);
    last = t0;
    world->Step(dt);
    if (timed) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  };
  for (int i = 0; i < 2000 && gm.UIManager()->CurrentScreen() != Screen::HOME_PANEL; ++i) frame(false);
  for (auto _ : state) {
    gm.UIManager()->SwitchScreen(Screen::GAME_PLAY_PANEL);
    gm.StartGame();
    bool thrown = false;
    for (int turn = 0; turn < 60 && gm.UIManager()->CurrentScreen() != Screen::LEVEL_COMPLETE_PANEL; ++turn) {
      if (gm.MyTurn()) {
        if (gm.phase() != GameManager::Phase::Exchange) gm.PlayBendAnimation();
        for (int i = 0; i < 2000 && gm.player() && !gm.player()->canHit; ++i) frame(false);
        if (!gm.player() || !gm.player()->canHit) break;
        gm.player()->canHit = false;
        gm.Hit(game::SlapGrade{.hitType = GameManager::HitType::PERFECT, .hitForce = GameManager::HitForce::KILL,
                               .slowMotionOn = true});
        thrown = true;
      }
      for (int i = 0; i < 4000 && !(gm.player() && gm.player()->canHit) &&
                      gm.UIManager()->CurrentScreen() != Screen::LEVEL_COMPLETE_PANEL;
           ++i)
        frame(thrown);
    }
    // The next round starts from the home screen, as a player's would after the round end screen.
    gm.ResetPlayers(false, false);
    gm.UIManager()->SwitchScreen(Screen::HOME_PANEL);
    for (int i = 0; i < 30; ++i) frame(false);
  }
  Report(state, ms);
  if (auto* r = backends.services.renderer) {
    state.counters["triangles"] = r->LastFrameStats().triangles;
    state.counters["draw_calls"] = r->LastFrameStats().drawCalls;
  }
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
