#pragma once
// The engine log: plain text lines, each with a level. The program decides
// where they go: every line to "palmclash.log" in the state folder (and, when
// a trace is written, as "log" trace events); warnings and errors also to
// stderr, every line with --verbose. The game's own diagnostic lines
// ("offlineCoinsEarned: 12", "*** LoadInterstitial ***") go through unchanged.
#include <functional>
#include <string>
#include <string_view>

namespace pc {

/// How much a line matters to someone at the terminal.
enum class LogLevel : int {
  Info = 0,     ///< what happened; the log file keeps it, the terminal shows it with --verbose
  Warning = 1,  ///< something went wrong and the game went on (a bad file, a missing font)
  Error = 2,    ///< the run cannot go on as asked (bad scene data, a failed script)
};

/// Writes one Info line (no trailing newline needed). Main thread only.
void Log(std::string_view line);
/// Writes one Warning line.
void LogWarning(std::string_view line);
/// Writes one Error line.
void LogError(std::string_view line);
/// Writes one line at `level`.
void Log(LogLevel level, std::string_view line);

/// Where lines go. The app installs sinks at start-up; tests may add one to
/// read what was logged. A LogSink sees every line whatever its level; a
/// LeveledLogSink sees the level too. Returns an id for RemoveLogSink.
using LogSink = std::function<void(std::string_view line)>;
using LeveledLogSink = std::function<void(LogLevel level, std::string_view line)>;
int AddLogSink(LogSink sink);
int AddLogSink(LeveledLogSink sink);
void RemoveLogSink(int id);

/// `bytes` fit for a log line: printable ASCII as it is, anything else
/// (control bytes, a broken file's binary, non-ASCII) as \xNN. For text that
/// comes from outside, such as the bytes a parser quotes from a corrupt file.
std::string Printable(std::string_view bytes);

}  // namespace pc
