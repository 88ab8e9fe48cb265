#include "engine/services/analytics_local.h"

#include <string>

#include "platform/log.h"
#include "platform/trace.h"

namespace pc {

namespace {
// Sink names come from game code, but they end up in a file name: keep them to
// a plain word so nothing can point outside the state folder.
std::string SafeSinkName(std::string_view sink) {
  std::string out;
  for (char c : sink)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
      out += c;
  return out.empty() ? std::string("default") : out;
}
}  // namespace

std::string AnalyticsLocal::SinkPath(std::string_view sink) const {
  return storage_.StateFolder() + "/analytics_" + SafeSinkName(sink) + ".jsonl";
}

void AnalyticsLocal::Start(std::string_view sink, const SinkStart& start, std::function<void(bool ok)> done) {
  const bool fresh = started_.emplace(std::string(sink)).second;
  if (fresh) {
    // The options say how it runs; the token stays here.
    std::string line = "analytics: " + std::string(sink) + " started";
    if (start.options.is_object() && !start.options.empty()) line += " " + start.options.dump();
    if (!start.token.empty()) line += " with its app token";
    Log(line);
  }
  if (done) done(true);
}

bool AnalyticsLocal::IsStarted(std::string_view sink) const { return started_.find(sink) != started_.end(); }

void AnalyticsLocal::ForgetDevice(std::string_view sink) {
  const nlohmann::json line = {{"name", "forget_device"}, {"params", nlohmann::json::object()}};
  TraceEvent("analytics", [&] {
    return pc::TraceFields{{"sink", std::string(sink)}, {"name", "forget_device"}, {"params", nlohmann::json::object()}};
  });
  FileResult r = storage_.WriteFileAtomic(SinkPath(sink), line.dump() + "\n");
  if (!r) LogWarning("analytics: could not empty sink " + std::string(sink) + ": " + r.error);
  else Log("analytics: " + std::string(sink) + " forgot this device");
}

void AnalyticsLocal::LogEvent(std::string_view sink, std::string_view name, const nlohmann::json& params) {
  nlohmann::json p = params.is_object() ? params : nlohmann::json::object();
  TraceEvent("analytics", [&] {
    return pc::TraceFields{{"sink", std::string(sink)}, {"name", std::string(name)}, {"params", p}};
  });
  // Keys sort alphabetically, which already gives "name" before "params".
  nlohmann::json line = {{"name", std::string(name)}, {"params", p}};
  FileResult r = storage_.AppendLine(SinkPath(sink), line.dump());
  if (!r) LogWarning("analytics: could not write to sink " + std::string(sink) + ": " + r.error);
}

}  // namespace pc
