#pragma once
// One frame of a run, whoever drives it: the headless loop (fixed 1/60 s
// steps), the desktop loop (measured time, paced) and the browser's frame
// callback all call Frame() and stop when it answers why.
#include <cstdint>
#include <optional>

namespace pc {
class World;
}

namespace app {

class ScriptRunner;

constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;

/// Why a loop ended.
enum class LoopEnd {
  Quit,          ///< the game or the script asked to quit
  ScriptDone,    ///< every command ran
  ScriptFailed,  ///< a command failed (runner->Failure() says why)
  BotFailed,     ///< the built-in bot gave up (pc::automation::Bot().failure says why)
  TimeLimit,     ///< maxSeconds of simulated (or real) time went by
};

struct LoopResult {
  LoopEnd end = LoopEnd::Quit;
  int64_t frames = 0;
};

/// The loop body. The time limit counts frames of 1/60 s when `fixedStep`
/// (the same on every machine), else the seconds handed to Frame(): a paused
/// game, whose own clocks stand still, still reaches its limit. A limit of 0
/// is none.
class FrameLoop {
 public:
  FrameLoop(pc::World& world, ScriptRunner* runner, double maxSeconds, bool fixedStep);

  /// Ticks the script, steps the world by `deltaSeconds` and says why the run
  /// is over, or nullopt to go on. Not to be called again once it answered.
  std::optional<LoopEnd> Frame(float deltaSeconds);
  /// The result so far (frames stepped, and why it ended once it did).
  LoopResult Result() const { return result_; }

 private:
  std::optional<LoopEnd> End(LoopEnd why);
  pc::World& world_;
  ScriptRunner* runner_;
  double maxSeconds_;
  int64_t maxFrames_ = 0;
  bool fixedStep_;
  double drivenSeconds_ = 0;
  LoopResult result_;
};

}  // namespace app
