#pragma once
// What the window benchmarks share: a private X server when none is set,
// percentiles of frame times, and the engine's empty frame.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/window/desktop_window.h"
#include "platform/rendering.h"
#include "platform/services.h"

extern char** environ;

namespace bench {

/// A private X server (Xvfb) for the length of the run when DISPLAY is unset.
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

inline PrivateDisplay& Display() {
  static PrivateDisplay d;
  return d;
}

/// The value below which `share` (0..1) of the samples lie.
inline double Percentile(std::vector<double> v, double share) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(share * static_cast<double>(v.size())));
  return v[i];
}

/// Milliseconds `fn` takes.
template <class Fn>
double TimeMs(Fn&& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

/// The engine's empty frame: the desktop window and renderer with one camera
/// that only clears.
struct EmptyFrameScene {
  std::unique_ptr<pc::DesktopPlatform> platform;
  pc::Services services;
  std::unique_ptr<pc::World> world;

  /// Opens the window (on the private display if there is no other); empty
  /// `error` once it is ready, else why not.
  explicit EmptyFrameScene(std::string& error) {
    Display();
    platform = pc::CreateDesktopPlatform({.vsync = false}, &error);
    if (!platform) return;
    world = std::make_unique<pc::World>(services);
    platform->Attach(*world, services);
    world->CreateObject("Camera").AddComponent<pc::Camera>().SetClearFlags(pc::Camera::ClearFlags::SolidColor);
  }
};

}  // namespace bench
