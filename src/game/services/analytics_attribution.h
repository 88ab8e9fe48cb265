#pragma once
// Install attribution: started once its object starts, with the build's app
// token and the scene's environment; and the data-erasure request.
#include <string>

#include "game/services/analytics_wrapper.h"

namespace game {

class AttributionAnalytics : public AnalyticsWrapper<AttributionAnalytics> {
 public:
  static constexpr const char* kSink = "attribution";

  /// `attributionEnvironment` is "sandbox" or "production" (a scene setting).
  explicit AttributionAnalytics(std::string attributionEnvironment = "sandbox", pc::Analytics* sink = nullptr)
      : AnalyticsWrapper(sink, /*warnOnDuplicate=*/false), attributionEnvironment_(std::move(attributionEnvironment)) {}

  void Awake() override;
  /// Starts the service: the build's app token, the environment, informational
  /// logs, sending allowed while the app is in the background.
  void Start() override;
  /// Sends the forget-this-device request. Nothing in the game calls it; the
  /// ad service's consent handling sends the same request itself.
  void ApplyGDPR();

  const std::string& attributionEnvironment() const { return attributionEnvironment_; }

 private:
  std::string attributionEnvironment_;
};

}  // namespace game
