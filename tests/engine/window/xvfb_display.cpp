#include "xvfb_display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace testing_support {

XvfbDisplay& XvfbDisplay::Get() {
  static XvfbDisplay display;
  return display;
}

XvfbDisplay::XvfbDisplay() {
  namespace fs = std::filesystem;
  const char* xvfb = "/usr/bin/Xvfb";
  if (!fs::exists(xvfb)) {
    reason_ = "Xvfb is not installed (scripts/install-deps installs it); skipping the on-screen test";
    return;
  }
  // A display number nobody holds: no lock file and no socket.
  int number = 0;
  for (number = 90 + static_cast<int>(getpid() % 50); number < 400; ++number)
    if (!fs::exists("/tmp/.X" + std::to_string(number) + "-lock") &&
        !fs::exists("/tmp/.X11-unix/X" + std::to_string(number)))
      break;
  std::string display = ":" + std::to_string(number);
  const char* argv[] = {xvfb, display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, xvfb, &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    reason_ = "cannot start Xvfb; skipping the on-screen test";
    return;
  }
  std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      reason_ = "Xvfb exited at start-up; skipping the on-screen test";
      return;
    }
    if (fs::exists(socket)) {
      pid_ = pid;
      setenv("DISPLAY", display.c_str(), 1);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  reason_ = "Xvfb did not come up within 5 s; skipping the on-screen test";
}

XvfbDisplay::~XvfbDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace testing_support
