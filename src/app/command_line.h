#pragma once
// The program's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Exit statuses of the program.
enum ExitStatus : int {
  kExitOk = 0,
  kExitPlatformFailure = 1,  ///< no window or GL context
  kExitBadInput = 2,         ///< bad command line, unreadable or malformed file, bad scene data
  kExitScriptTimeout = 3,    ///< the script could not finish (time limit or a failed command)
};

struct CommandLine {
  bool headless = false;
  std::string dataDir;        ///< empty: $XDG_DATA_HOME/palmclash
  std::string assetsDir;      ///< empty: found beside the program or in the source tree
  std::optional<uint64_t> seed;  ///< headless default 1; the desktop picks one
  std::string scriptFile;
  std::string traceFile;
  std::string sceneOverrideFile;
  std::string remoteConfigFile;
  int autoplay = 0;
  float botSkill = 0.8f;      ///< --bot-skill: how close to the sweet spot the bot stops the meter
  std::string botPolicy = "decline-all";  ///< --bot-policy: which buttons the bot presses between fights
  int windowWidth = 540;      ///< --window-size WxH (desktop)
  int windowHeight = 960;
  std::optional<double> maxSeconds;
  std::string screenshotDir;
  bool demo = false;          ///< the engine's demo scene instead of the game
  bool narrate = false;       ///< print the match as it goes, in words, on stdout
  bool verbose = false;       ///< every log line on stderr, not only warnings and errors
};

/// What parsing decided: run with `options`, or stop at once with `exitStatus`
/// after printing `output` (help or version, to stdout) or `error` (one line, to stderr).
struct ParsedCommandLine {
  CommandLine options;
  bool exitNow = false;
  int exitStatus = kExitOk;
  std::string output;
  std::string error;
};

/// Headless runs stop after this many simulated seconds unless told otherwise.
constexpr double kDefaultMaxSeconds = 600;

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace app
