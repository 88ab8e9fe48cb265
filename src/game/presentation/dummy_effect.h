#pragma once
// A pass-through step after the effects camera has drawn: it copies the
// picture on unchanged.
#include "platform/rendering.h"

namespace game {

class DummyEffect : public pc::ImageEffect {
 public:
  void OnRenderImage(const pc::RenderTexture& source, pc::RenderTexture& destination, pc::Renderer& renderer) override {
    renderer.Blit(source, destination);
  }
};

}  // namespace game
