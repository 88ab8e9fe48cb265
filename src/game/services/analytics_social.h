#pragma once
// App events for the social service.
#include <string>

#include "game/services/analytics_wrapper.h"

namespace game {

class SocialAnalytics : public AnalyticsWrapper<SocialAnalytics> {
 public:
  static constexpr const char* kSink = "social";

  explicit SocialAnalytics(pc::Analytics* sink = nullptr) : AnalyticsWrapper(sink) {}

  void Awake() override;
  /// Reports the app's activation to the service.
  void Init();

  /// "REWARD_VIDEO" with "REWARD" = the placement.
  void Log(const std::string& message);
  /// An event named `param` with "letter_mmddyy" = `value`.
  void LogParameter(const std::string& param, const std::string& value);
  /// "fb_mobile_level_achieved" with "fb_level" = `level`.
  void LogAchievedLevelEvent(const std::string& level);
};

}  // namespace game
