#pragma once
// Analytics without any SDK: each sink is a JSON-lines file in the state
// folder ("analytics_<sink>.jsonl"), one {"name", "params"} object per event.
// Every event also goes to the trace as "analytics" {"sink", "name", "params"}.
// A sink starts at once; forgetting the device empties its file down to the
// one "forget_device" line of the request.
#include <set>
#include <string>

#include "platform/analytics.h"
#include "platform/storage.h"

namespace pc {

class AnalyticsLocal final : public Analytics {
 public:
  /// `storage` must outlive this object; files go to its StateFolder().
  explicit AnalyticsLocal(Storage& storage) : storage_(storage) {}

  void LogEvent(std::string_view sink, std::string_view name, const nlohmann::json& params) override;
  void Start(std::string_view sink, const SinkStart& start, std::function<void(bool ok)> done) override;
  bool IsStarted(std::string_view sink) const override;
  void ForgetDevice(std::string_view sink) override;

  /// Full path of the file that holds `sink`'s events.
  std::string SinkPath(std::string_view sink) const;

 private:
  Storage& storage_;
  std::set<std::string, std::less<>> started_;
};

}  // namespace pc
