#pragma once
// The demo scene (`palmclash --demo`): a lit arena with a table, two fighters
// built from primitives, a cheering crowd, blob shadows, confetti, a glowing
// shield and an electric aura, and every UI widget over it, including a
// render texture of a spinning head in a raw image. Used to eyeball the
// renderer, by the screenshot test and by the frame-time benchmark.
#include <memory>
#include <string>

#include "platform/rendering.h"
#include "platform/scene.h"

namespace app {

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

struct DemoOptions {
  bool headless = false;
  bool vsync = true;
  /// Stop after this many frames (0: run until the window closes).
  int frames = 0;
  /// Write a PNG of the last frame here before quitting (empty: none).
  std::string screenshotPath;
};

/// Opens the window (or the null backends), builds the demo with the widget
/// gallery and runs it. Returns the exit status: 0, or 1 when no window or
/// GL ES 3.0 context could be had (the reason printed as one line).
int RunDemo(const DemoOptions& options);

}  // namespace app
