/*
 * Keeps frame bookkeeping without drawing: SubmitUi stores a command count, and the next Render
 * publishes the clamped size and turns that count, the cameras and the particles into statistics.
 */
#include "engine/render/null_renderer.h"

#include <algorithm>

namespace pc {

NullRenderer::NullRenderer(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {}

void NullRenderer::SetViewportSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

// A second list submitted before Render replaces the count; it does not add to it.
void NullRenderer::SubmitUi(const UiDrawList& list) { uiCommands_ = static_cast<int>(list.commands.size()); }


bool NullRenderer::Screenshot(const std::string& pngPath, std::string* error) {
  if (error) *error = "no rendered frame to save as " + pngPath + ": the headless renderer draws nothing";
  return false;
}

void NullRenderer::Render(World& world) {
  world.screen().width = width_;
  world.screen().height = height_;
  stats_ = {};
  stats_.cameras = static_cast<int>(CamerasInRenderOrder(world).size());
  for (auto* ps : world.FindComponents<ParticleSystem>()) stats_.particles += ps->ParticleCount();
  stats_.drawCalls = uiCommands_;
  // Zeroed so that a frame with no submitted UI reports no draw calls.
  uiCommands_ = 0;
}

std::unique_ptr<Renderer> CreateHeadlessRenderer(int width, int height) {
  return std::make_unique<NullRenderer>(width, height);
}

}  // namespace pc
