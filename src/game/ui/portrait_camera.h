#pragma once
// A fighter's portrait for the HUD, taken live from the fighter's own head: a
// small camera in front of the face renders into a texture that the portrait
// frame shows, so every character has a matching picture without any art.
#include <memory>

#include "platform/ref.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui_graphics.h"

namespace game {

class PortraitCamera : public pc::Component {
 public:
  /// `player` picks the side; `target` is the HUD image that shows it.
  PortraitCamera(bool player, pc::RawImage& target);

  void Awake() override;
  void LateUpdate() override;

  static constexpr int kTextureSize = 256;

 private:
  bool player_;
  pc::Ref<pc::RawImage> target_;
  pc::Ref<pc::Camera> camera_;
  std::shared_ptr<pc::RenderTexture> texture_;
};

}  // namespace game
