#pragma once
// Stage progression events for the game-analytics service.
#include <cstdint>

#include "game/services/analytics_wrapper.h"

namespace game {

class ProgressAnalytics : public AnalyticsWrapper<ProgressAnalytics> {
 public:
  static constexpr const char* kSink = "progress";

  explicit ProgressAnalytics(pc::Analytics* sink = nullptr) : AnalyticsWrapper(sink) {}

  void Awake() override;

  /// Progression start: level 1 the app's version, level 2 the stage as "00000".
  void OnStageStart(int32_t stageId);
  /// Progression complete with score 100; nothing in the game calls it yet.
  void OnStageComple(int32_t stageId);
};

}  // namespace game
