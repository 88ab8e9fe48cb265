// The timing meter's cost per frame with the whole HUD up: the headless game
// is played to the player's sweep, then the meter's own frame work (tap
// handler, HUD sync, the sweep's tween step inside a frame) is timed against
// the whole frame it sits in.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_setup.h"
#include "game/match/character.h"
#include "game/match/game_manager.h"
#include "game/meter/game_panel.h"
#include "game/ui/ui_manager.h"
#include "platform/automation.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/ui.h"

namespace {

struct SweepingMeter {
  app::Backends backends;
  std::unique_ptr<pc::World> world;
  game::GamePanel* panel = nullptr;
  game::UIManager* ui = nullptr;

  SweepingMeter() {
    app::CreateBackends(backends, true, 1, "/tmp/palmclash_bench_meter");
    world = std::make_unique<pc::World>(backends.services);
    app::AttachBackends(backends, *world);
    app::BuildGame(*world, pc::SceneData::Load(PALMCLASH_SOURCE_DIR "/assets/scene"));
    auto* gm = game::GameManager::Instance();
    ui = gm->UIManager();
    for (int i = 0; i < 600 && ui->CurrentScreen() != game::UIManager::Screen::HOME_PANEL; ++i) world->Step(1.0f / 60);
    ui->SwitchScreen(game::UIManager::Screen::GAME_PLAY_PANEL);
    gm->StartGame();
    panel = ui->FindGamePlayPanel();
    gm->PlayBendAnimation();
    for (int i = 0; i < 600 && !panel->IsSweeping(); ++i) world->Step(1.0f / 60);
  }
  ~SweepingMeter() {
    world.reset();
    pc::automation::ResetAll();
  }
};

void BM_MeterFrameWork(benchmark::State& state) {
  SweepingMeter m;
  if (!m.panel->IsSweeping()) state.SkipWithError("the meter never started sweeping");
  for (auto _ : state) {
    m.panel->Update();
    m.ui->LateUpdate();
    benchmark::DoNotOptimize(m.panel->CrossHairPosition());
  }
}
BENCHMARK(BM_MeterFrameWork)->Unit(benchmark::kMicrosecond);

void BM_WholeFrameWhileSweeping(benchmark::State& state) {
  SweepingMeter m;
  if (!m.panel->IsSweeping()) state.SkipWithError("the meter never started sweeping");
  for (auto _ : state) m.world->Step(1.0f / 60);
  state.counters["uiGraphics"] = m.backends.ui->LastStats().graphics;
}
BENCHMARK(BM_WholeFrameWhileSweeping)->Unit(benchmark::kMicrosecond);

void BM_HudDrawList(benchmark::State& state) {
  SweepingMeter m;
  pc::UiDrawList list;
  for (auto _ : state) {
    m.backends.ui->Layout();
    m.backends.ui->BuildDrawList(list);
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_HudDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
