// The window's frames at 540x960: the engine's empty frame (one camera that
// only clears: BM_EmptyFrame); the busiest moment of a match, a knock-out
// thrown into the crowd, confetti over it, the HUD up, spectators falling and
// their coins flying (BM_MatchFrame); and the longest frame of a championship
// change, in a window and headless. bench/ratios runs the first two beside
// their anchors in bench/anchors (window_anchor clear, window_anchor scene).
// Needs an X display; without one it starts a private Xvfb. Under Mesa's
// software renderer (llvmpipe) the goals are a median within 5.8 and a 99th
// percentile within 9 empty frames.
//
//   bench_arena_frame
//
// PALMCLASH_BENCH_SHOTS=DIR: BM_MatchFrame's first run saves screenshots
// there, one of the fight before the slap and some of the knock-out
// (match.png, ko_NNN.png by frame), to compare a change's picture with
// the one before it. PALMCLASH_BENCH_TIMES=FILE: every frame's time in ms,
// one a line, to see the spread.
//
// Counters: median_ms and p99_ms per frame, their ratios to the empty frame's
// median (median_ratio, p99_ratio), draw_calls and triangles of the last
// frame, spectators_down (how many the throw knocked over); for a change,
// longest_ms and longest_ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "bench_display.h"
#include "game/match/character.h"
#include "game/match/game_manager.h"
#include "game/presentation/crowd.h"
#include "game/presentation/level_changer.h"
#include "game/ui/ui_manager.h"
#include "platform/automation.h"
#include "platform/rendering.h"
#include "platform/scene_loading.h"
#include "platform/storage.h"

namespace {

using game::GameManager;
using game::UIManager;
constexpr float kFrame = 1.0f / 60;

double g_emptyMedianMs = 0;

/// The game itself, in a window or headless, on a fresh record.
struct Game {
  app::Backends backends;
  std::unique_ptr<pc::World> world;
  std::string error;
  std::string dir;

  Game(bool headless, uint64_t seed) {
    // A folder of this process's own, so that two runs at once (a change and
    // the commit before it) never share a record.
    dir = "/tmp/palmclash_bench_arena_" + std::to_string(getpid()) + "_" + std::to_string(seed) + (headless ? "_h" : "_w");
    std::filesystem::remove_all(dir);
    try {
      app::CreateBackends(backends, headless, seed, dir);
    } catch (const app::BackendFailure& e) {
      error = e.what();
      return;
    }
    world = std::make_unique<pc::World>(backends.services);
    app::AttachBackends(backends, *world);
    app::BuildGame(*world, pc::SceneData::Load(PALMCLASH_SOURCE_DIR "/assets/scene"));
  }
  ~Game() {
    world.reset();
    pc::automation::ResetAll();
    GameManager::PlayerData() = game::PlayerData{};
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  GameManager& gm() const { return *GameManager::Instance(); }
  UIManager& ui() const { return *gm().UIManager(); }
  void Frame() { world->Step(kFrame); }
  template <class Done>
  bool FramesUntil(Done done, int most = 1200) {
    for (int i = 0; i < most; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  /// From launch to the first fight, its arena built.
  bool ToTheFight() {
    if (!FramesUntil([&] { return ui().CurrentScreen() == UIManager::Screen::HOME_PANEL; })) return false;
    ui().SwitchScreen(UIManager::Screen::GAME_PLAY_PANEL);
    gm().StartGame();
    return true;
  }
  /// The first slap of a fresh record is a power slap: the opponent flies.
  /// `shots`, when set, gets a screenshot of the fight just before it.
  bool KnockOut(const std::string& shots = {}) {
    gm().PlayBendAnimation();
    if (!FramesUntil([&] { return gm().player() && gm().player()->canHit; })) return false;
    if (!shots.empty()) Shot(shots + "/match.png");
    gm().Hit(game::SlapGrade{.hitType = game::HitType::POWER_SLAP, .hitForce = game::HitForce::KILL, .slowMotionOn = true});
    return FramesUntil([&] { return gm().phase() == GameManager::Phase::RoundWon; });
  }
  void Shot(const std::string& path) const {
    std::string error;
    if (!backends.services.renderer->Screenshot(path, &error)) std::fprintf(stderr, "%s\n", error.c_str());
  }
  int SpectatorsDown() const {
    int down = 0;
    for (pc::SceneObject* o : world->FindObjectsWithTag("Crowd"))
      if (auto* c = o->GetComponent<game::Crowd>(); c && c->hit()) ++down;
    return down;
  }
};

/// Frames of the busiest moment: from 0.3 s after the knock-out, four seconds.
constexpr int kBusyFrames = 240;

/// The first seed whose throw knocks spectators over (found headless; the
/// window plays the same, frame for frame).
uint64_t SeedIntoTheCrowd() {
  for (uint64_t seed = 1; seed < 40; ++seed) {
    Game g(true, seed);
    if (!g.error.empty() || !g.ToTheFight() || !g.KnockOut()) continue;
    for (int i = 0; i < kBusyFrames + 18; ++i) g.Frame();
    if (g.SpectatorsDown() > 0) return seed;
  }
  return 1;
}

/// The engine's empty frame (anchor: window_anchor clear).
void BM_EmptyFrame(benchmark::State& state) {
  std::string error;
  bench::EmptyFrameScene scene(error);
  if (!scene.world) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 30; ++i) scene.world->Step(kFrame);  // the first frames pay for their uploads
  std::vector<double> ms;
  for (auto _ : state) ms.push_back(bench::TimeMs([&] { scene.world->Step(kFrame); }));
  g_emptyMedianMs = bench::Percentile(ms, 0.5);
  state.counters["median_ms"] = g_emptyMedianMs;
  state.counters["p99_ms"] = bench::Percentile(ms, 0.99);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// The busiest moment of a match (anchor: window_anchor scene, 51k lit triangles).
void BM_MatchFrame(benchmark::State& state) {
  bench::Display();
  setenv("vblank_mode", "0", 1);  // Mesa: present without waiting for a refresh
  const uint64_t seed = SeedIntoTheCrowd();
  const char* shotsEnv = std::getenv("PALMCLASH_BENCH_SHOTS");
  std::string shots = shotsEnv ? shotsEnv : "";
  if (!shots.empty()) std::filesystem::create_directories(shots);
  std::vector<double> ms;
  int down = 0;
  pc::RenderStats stats;
  for (auto _ : state) {
    state.PauseTiming();
    Game g(false, seed);
    if (!g.error.empty() || !g.ToTheFight() || !g.KnockOut(shots)) {
      state.SkipWithError(g.error.empty() ? "the fight did not come to a knock-out" : g.error.c_str());
      return;
    }
    for (int i = 0; i < 18; ++i) g.Frame();
    g.gm().PlayConfetti();
    state.ResumeTiming();
    for (int i = 0; i < kBusyFrames; ++i) {
      ms.push_back(bench::TimeMs([&] { g.Frame(); }));
      stats = g.backends.services.renderer->LastFrameStats();
      if (!shots.empty() && (i == 0 || i == 5 || i % 40 == 20 || i == kBusyFrames - 1)) {
        char name[32];
        std::snprintf(name, sizeof name, "/ko_%03d.png", i);
        g.Shot(shots + name);
      }
    }
    down = g.SpectatorsDown();
    shots.clear();  // the first run's pictures are enough
  }
  if (const char* times = std::getenv("PALMCLASH_BENCH_TIMES")) {
    std::ofstream out(times);
    for (double t : ms) out << t << "\n";
  }
  const double median = bench::Percentile(ms, 0.5), p99 = bench::Percentile(ms, 0.99);
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["particles"] = stats.particles;
  state.counters["spectators_down"] = down;
  state.counters["seed"] = static_cast<double>(seed);
  if (g_emptyMedianMs > 0) {
    state.counters["median_ratio"] = median / g_emptyMedianMs;
    state.counters["p99_ratio"] = p99 / g_emptyMedianMs;
  }
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

/// A championship won and the next one's arena swapped in behind the fader,
/// back to the in-match screen: every frame of it, from the fade-out to the
/// end of the fade-in.
void ChampionshipChange(benchmark::State& state, bool headless) {
  if (!headless) {
    bench::Display();
    setenv("vblank_mode", "0", 1);
  }
  std::vector<double> ms;
  int changes = 0;
  Game g(headless, 1);
  if (!g.error.empty() || !g.ToTheFight()) {
    state.SkipWithError(g.error.empty() ? "no fight" : g.error.c_str());
    return;
  }
  pc::SceneLoader* scenes = g.backends.services.scenes;
  g.FramesUntil([&] { return !scenes->LoadedScenes().empty(); });
  for (auto _ : state) {
    game::PlayerData& record = GameManager::PlayerData();
    record.SetStageId(record.StageId() + 1);
    g.gm().LoadTheme(true);
    game::LevelChanger* fader = g.gm().scene().levelChanger;
    int frames = 0;
    // The fader starts on the next frame; it is done when it is idle again.
    do {
      ms.push_back(bench::TimeMs([&] { g.Frame(); }));
      ++frames;
    } while ((fader->Covering() || frames < 2) && frames < 600);
    ++changes;
  }
  const double longest = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
  state.counters["longest_ms"] = longest;
  state.counters["median_ms"] = bench::Percentile(ms, 0.5);
  state.counters["frames_per_change"] = static_cast<double>(ms.size()) / std::max(1, changes);
  if (!headless && g_emptyMedianMs > 0) state.counters["longest_ratio"] = longest / g_emptyMedianMs;
}
void BM_ChampionshipChangeHeadless(benchmark::State& state) { ChampionshipChange(state, true); }
void BM_ChampionshipChangeWindow(benchmark::State& state) { ChampionshipChange(state, false); }
BENCHMARK(BM_ChampionshipChangeHeadless)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ChampionshipChangeWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
