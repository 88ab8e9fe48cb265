#pragma once
// Marketing events: named milestones handed to whatever marketing service is attached.
#include <string>

#include "platform/scene.h"

namespace pc {
class Analytics;
}

namespace game {

class MarketingAnalytics : public pc::Component {
 public:
  static constexpr const char* kSink = "marketing";

  explicit MarketingAnalytics(pc::Analytics* sink = nullptr);
  ~MarketingAnalytics() override;
  static MarketingAnalytics* Instance() { return instance_; }

  void Awake() override;
  void Init() {}
  /// The event `eventName` with an empty parameter map.
  void LogCustomEvent(const std::string& eventName);

 private:
  static inline MarketingAnalytics* instance_ = nullptr;
  pc::Analytics* sink_;
};

}  // namespace game
