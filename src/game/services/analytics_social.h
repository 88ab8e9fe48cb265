#pragma once
// App events for the social service.
#include <string>

#include "platform/scene.h"

namespace pc {
class Analytics;
}

namespace game {

class SocialAnalytics : public pc::Component {
 public:
  static constexpr const char* kSink = "social";

  explicit SocialAnalytics(pc::Analytics* sink = nullptr);
  ~SocialAnalytics() override;
  static SocialAnalytics* Instance() { return instance_; }

  void Awake() override;
  /// Reports the app's activation to the service.
  void Init();

  /// "REWARD_VIDEO" with "REWARD" = the placement.
  void Log(const std::string& message);
  /// An event named `param` with "letter_mmddyy" = `value`.
  void LogParameter(const std::string& param, const std::string& value);
  /// "fb_mobile_level_achieved" with "fb_level" = `level`.
  void LogAchievedLevelEvent(const std::string& level);

 private:
  static inline SocialAnalytics* instance_ = nullptr;
  pc::Analytics* sink_;
};

}  // namespace game
