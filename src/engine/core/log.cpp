// Log and trace dispatch. Main thread only, like everything else.
#include <utility>
#include <vector>

#include "engine/core/diagnostics.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace pc {

namespace {
struct SinkEntry {
  int id;
  LogSink sink;
};
std::vector<SinkEntry>& Sinks() {
  static std::vector<SinkEntry> sinks;
  return sinks;
}
int g_nextSinkId = 1;
// A sink that logs (the trace sink writing a "log" event that fails, say)
// must not recurse forever.
bool g_inLog = false;

TraceSink& Trace() {
  static TraceSink sink;
  return sink;
}
bool g_inTrace = false;
}  // namespace

void Log(std::string_view line) {
  if (g_inLog) return;
  g_inLog = true;
  // Copy: a sink may add or remove sinks.
  auto sinks = Sinks();
  for (auto& s : sinks)
    if (s.sink) s.sink(line);
  g_inLog = false;
}

int AddLogSink(LogSink sink) {
  int id = g_nextSinkId++;
  Sinks().push_back({id, std::move(sink)});
  return id;
}

void RemoveLogSink(int id) {
  auto& s = Sinks();
  std::erase_if(s, [id](const SinkEntry& e) { return e.id == id; });
}

void ClearLogSinks() { Sinks().clear(); }

void SetTraceSink(TraceSink sink) { Trace() = std::move(sink); }
void ClearTraceSink() { Trace() = nullptr; }

bool TraceEnabled() { return static_cast<bool>(Trace()); }

void TraceEvent(std::string_view name, nlohmann::json fields) {
  if (!Trace() || g_inTrace) return;
  if (!fields.is_object()) fields = nlohmann::json{{"value", std::move(fields)}};
  g_inTrace = true;
  TraceSink sink = Trace();  // the sink may clear itself
  sink(name, fields);
  g_inTrace = false;
}

}  // namespace pc
