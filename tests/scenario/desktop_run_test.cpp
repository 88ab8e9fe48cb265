// The desktop program under a private X server: the same script runs against
// a real window, and its screenshot is a real picture.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "run_program.h"

extern char** environ;

namespace scenario {
namespace {

/// Xvfb on a display number it picks itself (-displayfd), so test programs
/// running side by side never race for one; stopped when this goes away.
class PrivateXServer {
 public:
  PrivateXServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", "720x1280x24", "-nolisten", "tcp"};
    std::vector<char*> argv = NullTerminated(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Close our end first: it may be fd 3 itself.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      return;
    }
    // Xvfb writes the number once it accepts connections.
    std::string number;
    pollfd in{fds[0], POLLIN, 0};
    char c = 0;
    while (number.find('\n') == std::string::npos && poll(&in, 1, 10000) == 1 && read(fds[0], &c, 1) == 1)
      number += c;
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      return;
    }
    number.pop_back();
    pid_ = pid;
    display_ = ":" + number;
  }
  ~PrivateXServer() {
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool Running() const { return pid_ != 0; }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

TEST(DesktopRun, ScriptRunsAgainstARealWindowAndTakesAScreenshot) {
  PrivateXServer x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start here; the desktop run is not tested";
  TempFolder dir;
  std::filesystem::create_directories(dir.File("shots"));
  std::string script = dir.Write("run.jsonl",
                                 "{\"wait_seconds\": 0.5}\n"
                                 "{\"screenshot\": \"desk\"}\n"
                                 "{\"key\": \"SPACE\"}\n"
                                 "{\"quit\": true}\n");
  // Under the sanitizers: Mesa and D-Bus keep allocations past exit that are
  // not ours to free; the headless runs keep leak checking on for our code.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string asanOptions = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0";
  auto run = RunProgram({"--data-dir", dir.File("data"), "--script", script, "--trace", dir.File("t.jsonl"),
                         "--screenshot-dir", dir.File("shots"), "--max-seconds", "60"},
                        dir.Path(), {"DISPLAY=" + x.Display(), "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy", asanOptions});
  if (run.stderrText.find("no OpenGL ES 3.0 context") != std::string::npos)
    GTEST_SKIP() << "no GL ES 3.0 under Xvfb here: " << run.stderrText;
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;

  auto trace = ReadJsonLines(dir.File("t.jsonl"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front()["headless"], false);
  EXPECT_EQ(trace.back()["ev"], "final");
  EXPECT_GE(trace.back()["rt"].get<double>(), 0.5);
  // Quitting the window saves the record as a headless quit does.
  EXPECT_EQ(nlohmann::json::parse(ReadText(dir.File("data/palmclash.dat"))), trace.back()["player"]);

  std::string png = ReadText(dir.File("shots/desk.png"));
  ASSERT_GT(png.size(), 1000u) << run.stderrText;
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(DesktopRun, ASignalEndsAWindowRunAsQuittingDoes) {
  PrivateXServer x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start here; the desktop run is not tested";
  TempFolder dir;
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string asanOptions = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0";
  auto run = RunProgramAndSignal({"--data-dir", dir.File("data"), "--trace", dir.File("t.jsonl"), "--max-seconds", "60"},
                                 dir.Path(), SIGTERM, 3000,
                                 {"DISPLAY=" + x.Display(), "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy", asanOptions});
  if (run.stderrText.find("no OpenGL ES 3.0 context") != std::string::npos)
    GTEST_SKIP() << "no GL ES 3.0 under Xvfb here: " << run.stderrText;
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  auto trace = ReadJsonLines(dir.File("t.jsonl"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back()["ev"], "final");
  EXPECT_EQ(nlohmann::json::parse(ReadText(dir.File("data/palmclash.dat"))), trace.back()["player"]);
}

TEST(DesktopRun, TheDemoDrawsAndLeavesItsLastFrame) {
  TempFolder dir;
  // Headless it builds the same scene and stops at its limit.
  auto headless = RunProgram({"--demo", "--headless", "--max-seconds", "0.5"}, dir.Path());
  EXPECT_EQ(headless.exitStatus, 0) << headless.stderrText;

  PrivateXServer x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start here; the demo's window is not tested";
  std::filesystem::create_directories(dir.File("shots"));
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string asanOptions = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0";
  auto run = RunProgram({"--demo", "--window-size", "270x480", "--max-seconds", "0.5", "--screenshot-dir",
                         dir.File("shots")},
                        dir.Path(), {"DISPLAY=" + x.Display(), "WAYLAND_DISPLAY", asanOptions});
  if (run.stderrText.find("no OpenGL ES 3.0 context") != std::string::npos)
    GTEST_SKIP() << "no GL ES 3.0 under Xvfb here: " << run.stderrText;
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  std::string png = ReadText(dir.File("shots/demo.png"));
  ASSERT_GT(png.size(), 1000u) << run.stderrText;
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace
}  // namespace scenario
