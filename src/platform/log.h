#pragma once
// The engine log: plain text lines to stderr, to "palmclash.log" in the state
// folder and, when a trace is written, as "log" trace events. The game's own
// diagnostic lines ("offlineCoinsEarned: 12", "*** LoadInterstitial ***") go
// through it unchanged.
#include <functional>
#include <string_view>

namespace pc {

/// Writes one line (no trailing newline needed). Main thread only.
void Log(std::string_view line);

/// Where lines go. The app installs sinks at start-up; tests may add one to
/// read what was logged. Returns an id for RemoveLogSink.
using LogSink = std::function<void(std::string_view line)>;
int AddLogSink(LogSink sink);
void RemoveLogSink(int id);

}  // namespace pc
