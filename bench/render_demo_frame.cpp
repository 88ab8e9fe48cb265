// Frame time of the demo scene in a 540x960 window, against an empty frame
// (clear and present) of the same window. Needs an X display; without one it
// starts a private Xvfb. Counters: median_ms per frame, and for the demo
// ratio_to_empty (its median over the empty frame's median).
//
//   bench_render_demo_frame --benchmark_min_time=3
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "demo/demo.h"
#include "engine/window/desktop_window.h"

extern char** environ;

namespace {

/// A private X server for the length of the run when none is set.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) return;
    namespace fs = std::filesystem;
    for (int n = 120 + getpid() % 100; n < 400; ++n) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      std::string display = ":" + std::to_string(n);
      const char* argv[] = {"/usr/bin/Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                            "-noreset", nullptr};
      posix_spawn_file_actions_t fa;
      posix_spawn_file_actions_init(&fa);
      posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
      int rc = posix_spawn(&pid_, argv[0], &fa, nullptr, const_cast<char* const*>(argv), environ);
      posix_spawn_file_actions_destroy(&fa);
      if (rc != 0) return;
      for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;  // someone took the number: try the next
        if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
          setenv("DISPLAY", display.c_str(), 1);
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      pid_ = -1;
    }
  }
  ~PrivateDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

PrivateDisplay& Display() {
  static PrivateDisplay d;
  return d;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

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
  auto platform = pc::CreateDesktopPlatform({.vsync = false}, &error);
  if (!platform) {
    state.SkipWithError(error.c_str());
    return;
  }
  pc::Services services;
  pc::World world(services);
  platform->Attach(world, services);
  auto& cam = world.CreateObject("Camera").AddComponent<pc::Camera>();
  cam.SetClearFlags(pc::Camera::ClearFlags::SolidColor);
  g_emptyMedianMs = TimeFrames(state, [&] { world.Step(1.0f / 60); });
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
