#pragma once
// The distance ruler that drops onto the spot where the knocked-out head
// landed: this throw's distance, the best so far, and their fixed labels,
// drawn as 3D block letters.
#include <cstdint>
#include <string>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene.h"

namespace game {

/// A line of 3D block letters. Knows digits, A-Z and a few signs; anything
/// else is drawn as a gap.
class RulerLabel {
 public:
  RulerLabel() = default;
  /// Creates the label's object under `parent` at `localPosition`, letters
  /// `letterHeight` metres tall, in `color`. Starts hidden.
  RulerLabel(pc::World& world, pc::Transform& parent, std::string name, pc::Vec3 localPosition, float letterHeight,
             pc::Color color, std::string text);

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  bool active() const;
  void SetActive(bool active);
  pc::SceneObject* object() const { return object_.Get(); }

 private:
  pc::Ref<pc::SceneObject> object_;
  std::string text_;
  float letterHeight_ = 0.3f;
  pc::Color color_{};
  void Rebuild();
};

class Ruler : public pc::Component {
 public:
  RulerLabel meterTxt;
  RulerLabel bestTxt;
  RulerLabel unitTxt;
  RulerLabel bestDistTxt;

  /// Builds the ruler (a striped board on a post) with its four labels, hidden.
  static Ruler& Build(pc::World& world);

  /// Shows the four labels: the distance and the best, each as at least three digits.
  void SetMeter(int32_t meter, bool best, int32_t bestDist);
  /// Hides the labels and the ruler.
  void ResetRuler();
};

}  // namespace game
