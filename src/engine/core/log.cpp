// Log and trace dispatch. Main thread only, like everything else.
#include <string_view>
#include <utility>

#include "engine/core/diagnostics.h"
#include "platform/event.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace pc {

namespace {
// A static inside a function, so a sink added while other files' statics are still being set up
// finds the event already built.
Event<LogLevel, std::string_view>& Sinks() {
  static Event<LogLevel, std::string_view> sinks;
  return sinks;
}
// A sink that logs (the trace sink writing a "log" event that fails, say)
// must not recurse forever.
bool g_inLog = false;

TraceSink& Trace() {
  static TraceSink sink;
  return sink;
}
// Separate from g_inLog, so a log sink may still emit a trace event and a trace sink may still log
// one line.
bool g_inTrace = false;
}  // namespace

void Log(LogLevel level, std::string_view line) {
  // A line logged from inside a sink is dropped, not queued for later.
  if (g_inLog) return;
  g_inLog = true;
  Sinks().Invoke(level, line);
  g_inLog = false;
}
void Log(std::string_view line) { Log(LogLevel::Info, line); }
void LogWarning(std::string_view line) { Log(LogLevel::Warning, line); }
void LogError(std::string_view line) { Log(LogLevel::Error, line); }

int AddLogSink(LeveledLogSink sink) { return Sinks().AddListener(std::move(sink)); }
int AddLogSink(LogSink sink) {
  // The wrapper drops the level; the returned id works with RemoveLogSink like that of a levelled
  // sink.
  return Sinks().AddListener([sink = std::move(sink)](LogLevel, std::string_view line) { sink(line); });
}
void RemoveLogSink(int id) { Sinks().RemoveListener(id); }
void ClearLogSinks() { Sinks().RemoveAllListeners(); }

void SetTraceSink(TraceSink sink) { Trace() = std::move(sink); }
void ClearTraceSink() { Trace() = nullptr; }

bool TraceEnabled() { return static_cast<bool>(Trace()); }

void TraceEvent(std::string_view name) {
  if (TraceEnabled()) detail::EmitTrace(name, TraceFields::object());
}

void detail::EmitTrace(std::string_view name, TraceFields fields) {
  if (!Trace() || g_inTrace) return;
  // Sinks are handed an object in every case: bare fields of 5 arrive as {"value": 5}.
  if (!fields.is_object()) fields = nlohmann::json{{"value", std::move(fields)}};
  g_inTrace = true;
  TraceSink sink = Trace();  // the sink may clear itself
  sink(name, fields);
  g_inTrace = false;
}

// Keeps printable ASCII and writes other bytes as \x and two hex digits: a newline (0x0a) becomes
// \x0a. The backslash is escaped too, so an escape in the result cannot be confused with text that
// looked like one.
std::string Printable(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  // Unsigned, so that bytes from 0x80 up give table indexes of 0 to 15 rather than negative ones.
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace pc
