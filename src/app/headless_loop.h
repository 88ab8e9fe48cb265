#pragma once
// The headless frame loop: fixed 1/60 s steps, as fast as the machine allows,
// driven by the script when there is one.
#include <cstdint>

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
  TimeLimit,     ///< maxSeconds of simulated time went by
};

struct LoopResult {
  LoopEnd end = LoopEnd::Quit;
  int64_t frames = 0;
};

/// Steps `world` until it quits, the script (if any) ends or fails, or
/// `maxSeconds` of simulated time have passed. The runner ticks before each frame.
LoopResult RunHeadlessLoop(pc::World& world, ScriptRunner* runner, double maxSeconds);

}  // namespace app
