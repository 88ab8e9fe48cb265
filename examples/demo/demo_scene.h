#pragma once
// The demo's 3D scene: a lit arena with a table, two fighters built from
// primitives, a cheering crowd, blob shadows, confetti, a glowing shield and
// an electric aura, and a spinning head filmed into a render texture.
#include <memory>

#include "platform/rendering.h"
#include "platform/scene.h"

namespace demo {

/// Handles into a built demo scene.
struct DemoScene {
  pc::Camera* mainCamera = nullptr;
  pc::Camera* previewCamera = nullptr;
  std::shared_ptr<pc::RenderTexture> preview;
  pc::ParticleSystem* confetti = nullptr;
  pc::ParticleSystem* shield = nullptr;
  pc::ParticleSystem* aura = nullptr;
};

/// Builds the 3D part of the demo into `world` and sets `settings` (ambient,
/// fog). Needs no GPU: headless it builds the same objects.
DemoScene BuildDemoScene(pc::World& world, pc::RenderSettings& settings);

}  // namespace demo
