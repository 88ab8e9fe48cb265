#pragma once
// The crosshair of the timing meter: a UI object that the sweeps move, with a
// small label of its own ("MISS!", "Perfect!").
#include <string>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene.h"
#include "platform/ui_text.h"

namespace game {

class CrossHair : public pc::Component {
 public:
  pc::Ref<pc::Text> infoTxt;
  pc::Ref<pc::SceneObject> pointer;

  pc::SceneObject* Pointer() const { return pointer.Get(); }
  pc::Vec3 initPosition() const { return initPosition_; }

  /// Remembers where the crosshair stands now. Kept as the anchored position
  /// (canvas units) rather than screen pixels, so a resized window cannot
  /// throw the reset off.
  void Init();
  /// Clears the label and puts the crosshair back where Init found it.
  void ResetPosition();
  void SetInfo(const std::string& message, pc::Color color);

 private:
  pc::Vec3 initPosition_{};
};

/// On each video-upgrade button: how often its video may be used per visit.
class Reward : public pc::Component {
 public:
  explicit Reward(int32_t maxUsage = 1) : maxUsage_(maxUsage) {}
  int32_t MaxUsage() const { return maxUsage_; }
  int32_t usedCount() const { return usedCount_; }
  void SetUsedCount(int32_t v) { usedCount_ = v; }

 private:
  int32_t maxUsage_;
  int32_t usedCount_ = 0;
};

}  // namespace game
