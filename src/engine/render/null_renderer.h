#pragma once
// The headless renderer: a full Renderer that draws nothing. Viewport size,
// camera projections and render textures (as objects) keep working, so game
// code runs unchanged without a display.
#include <memory>

#include "platform/rendering.h"

namespace pc {

class NullRenderer final : public Renderer {
 public:
  /// Pretends to present a `width` x `height` frame (540x960, the portrait default).
  explicit NullRenderer(int width = 540, int height = 960);

  /// Changes the pretend frame size (sizes below 1 become 1); takes effect in World::screen() at the next Render.
  void SetViewportSize(int width, int height);

  int ViewportWidth() const override { return width_; }
  int ViewportHeight() const override { return height_; }
  bool IsNull() const override { return true; }
  void SubmitUi(const UiDrawList& list) override;
  // Drawing a camera and reading pixels keep the base's "nothing drawn" answers.
  bool Screenshot(const std::string& pngPath, std::string* error) override;

  /// System hook: publishes the frame size to World::screen() and counts what would be drawn.
  void Render(World& world) override;

 private:
  int width_, height_;
  int uiCommands_ = 0;
};

/// The renderer of headless mode.
std::unique_ptr<Renderer> CreateHeadlessRenderer(int width = 540, int height = 960);

}  // namespace pc
