// Frame time of the demo scene in a 540x960 window, against an empty frame
// (clear and present) of the same window. Needs an X display; without one it
// starts a private Xvfb. Counters: median_ms per frame, and for the demo
// ratio_to_empty (its median over the empty frame's median).
//
//   bench_render_demo_frame --benchmark_min_time=3
#include <benchmark/benchmark.h>

#include "bench_display.h"
#include "demo/demo.h"
#include "engine/window/desktop_window.h"

namespace {

using bench::Display;

double Median(std::vector<double> v) { return bench::Percentile(std::move(v), 0.5); }

double g_emptyMedianMs = 0;

/// Times frames of `step` until the benchmark has enough, then reports the median.
template <class Step>
double TimeFrames(benchmark::State& state, Step step) {
  std::vector<double> ms;
  for (int i = 0; i < 30; ++i) step();  // warm up: first uploads, first confetti
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    step();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  double median = Median(ms);
  state.counters["median_ms"] = median;
  return median;
}

void BM_EmptyFrame(benchmark::State& state) {
  Display();
  std::string error;
  bench::EmptyFrameScene scene(error);
  if (!scene.world) {
    state.SkipWithError(error.c_str());
    return;
  }
  g_emptyMedianMs = TimeFrames(state, [&] { scene.world->Step(1.0f / 60); });
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DemoFrame(benchmark::State& state) {
  Display();
  std::string error;
  auto demo = demo::DemoApp::Open({.vsync = false}, &error);
  if (!demo) {
    state.SkipWithError(error.c_str());
    return;
  }
  double median = TimeFrames(state, [&] { demo->Frame(1.0f / 60); });
  const auto& stats = demo->Renderer().LastFrameStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  if (g_emptyMedianMs > 0) state.counters["ratio_to_empty"] = median / g_emptyMedianMs;
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
