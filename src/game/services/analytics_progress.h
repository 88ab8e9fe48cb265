#pragma once
// Stage progression events for the game-analytics service.
#include <cstdint>

#include "platform/scene.h"

namespace pc {
class Analytics;
}

namespace game {

class ProgressAnalytics : public pc::Component {
 public:
  static constexpr const char* kSink = "progress";

  /// With `sink` null the service table's analytics is used once the object is live.
  explicit ProgressAnalytics(pc::Analytics* sink = nullptr);
  ~ProgressAnalytics() override;

  /// The one wrapper; null before it is created.
  static ProgressAnalytics* Instance() { return instance_; }

  void Awake() override;

  /// Progression start: level 1 the app's version, level 2 the stage as "00000".
  void OnStageStart(int32_t stageId);
  /// Progression complete with score 100; nothing in the game calls it yet.
  void OnStageComple(int32_t stageId);

 private:
  static inline ProgressAnalytics* instance_ = nullptr;
  pc::Analytics* sink_;
};

}  // namespace game
