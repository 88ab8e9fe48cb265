#pragma once
// Marketing events: named milestones handed to whatever marketing service is attached.
#include <string>

#include "game/services/analytics_wrapper.h"

namespace game {

class MarketingAnalytics : public AnalyticsWrapper<MarketingAnalytics> {
 public:
  static constexpr const char* kSink = "marketing";

  explicit MarketingAnalytics(pc::Analytics* sink = nullptr) : AnalyticsWrapper(sink) {}

  void Awake() override;
  void Init() {}
  /// The event `eventName` with an empty parameter map.
  void LogCustomEvent(const std::string& eventName);
};

}  // namespace game
