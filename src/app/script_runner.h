#pragma once
// Runs an automation script against the world, one step before each frame.
// A command that waits holds the script until its condition holds; the frame
// loop decides how long that may take (--max-seconds).
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/script.h"
#include "platform/math.h"

namespace pc {
class World;
}

namespace app {

/// What the runner needs from the program beyond the world.
struct ScriptEnvironment {
  /// Folder for {"screenshot": NAME}; empty: screenshots are skipped with a log line.
  std::string screenshotDir;
  /// Moves the UTC clock on by some minutes; empty when the clock cannot be
  /// moved (the desktop's system clock).
  std::function<void(double minutes)> advanceClock;
};

class ScriptRunner {
 public:
  /// How long click looks for its object before it fails, in real seconds.
  static constexpr double kClickTimeoutSeconds = 5;

  ScriptRunner(std::vector<ScriptCommand> commands, ScriptEnvironment env);

  /// Throws ScriptError for the first command that is neither built in nor
  /// registered. Call once the scene is built (the game registers its commands there).
  void CheckCommandsKnown(const std::string& label) const;

  /// Runs commands until one waits, fails, or the script ends. Call before
  /// each World::Step, so that input fed here is seen by that frame.
  void Tick(pc::World& world);

  /// A trace event happened (wired to the trace writer's observer).
  void OnEvent(std::string_view name);

  bool Finished() const { return index_ >= commands_.size(); }
  bool Failed() const { return !failure_.empty(); }
  /// One line: the command's line, the command, and why it failed.
  const std::string& Failure() const { return failure_; }
  /// The command running or waiting now; nullptr once finished.
  const ScriptCommand* Current() const;

 private:
  enum class Outcome { Running, Done, Failed };
  Outcome Run(pc::World& world, const ScriptCommand& cmd);
  Outcome Fail(std::string why);
  void Release(pc::World& world);

  std::vector<ScriptCommand> commands_;
  ScriptEnvironment env_;
  size_t index_ = 0;
  bool started_ = false;
  int phase_ = 0;              ///< per-command progress (press sent, ...)
  double startRealtime_ = 0;
  pc::Vec2 pointer_{};
  bool releasedThisTick_ = false;  ///< the next press waits a frame
  bool keyThisTick_ = false;       ///< a key went down this frame (the next key waits)
  std::set<std::string, std::less<>> eventsSeen_;
  std::string failure_;
};

}  // namespace app
