/*
 * Starts one virtual X server for the whole test process on first use and stops it when the
 * process exits. The constructor looks for a free display number and hands it to `Start`, which
 * spawns the server and waits for its socket. Only a successful start sets `pid_`, which
 * availability and the destructor both depend on; otherwise `reason_` says why tests skip. `Get()`
 * has to run before a window is opened, since DISPLAY is set in there.
 */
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
  // A display number nobody holds: no lock file and no socket. Test programs
  // run side by side, so a number can be taken between the check and the
  // start; then the next one is tried.
  int number = 90 + static_cast<int>(getpid() % 200);
  for (int attempt = 0; attempt < 8; ++attempt, ++number) {
    while (fs::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
           fs::exists("/tmp/.X11-unix/X" + std::to_string(number)))
      ++number;
    if (Start(xvfb, number)) return;
  }
  // Keeps the more precise message that `Start` leaves after a timeout.
  if (reason_.empty()) reason_ = "cannot start Xvfb; skipping the on-screen test";
}

bool XvfbDisplay::Start(const char* xvfb, int number) {
  namespace fs = std::filesystem;
  std::string display = ":" + std::to_string(number);
  const char* argv[] = {xvfb, display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, xvfb, &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
  // 100 polls, 50 ms apart, make the 5 s named in the message below.
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;  // lost the race for this number
    if (fs::exists(socket)) {
      pid_ = pid;
      setenv("DISPLAY", display.c_str(), 1);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The server is stopped and reaped before another number is tried, so none is left running
  // unowned.
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  reason_ = "Xvfb did not come up within 5 s; skipping the on-screen test";
  return false;
}

XvfbDisplay::~XvfbDisplay() {
  // `pid_` is still -1 when no server started, and `kill(-1, ...)` would signal every process this
  // user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace testing_support
