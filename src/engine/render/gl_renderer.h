#pragma once
// The OpenGL ES 3.0 renderer. Needs a current GL ES 3.0 context (the desktop
// window makes one). Each frame it draws every camera into the window (or its
// render texture), lays the UI on top and presents. Reading the frame (a
// screenshot) draws the last frame again into an offscreen copy, so frames
// nobody reads cost nothing extra.
//
// Cost model (software rasteriser): one instanced draw per mesh and material
// kind, one draw for all blob shadows, one per particle blend mode, a handful
// for the UI. Meshes and blobs wholly outside a camera's view are left out;
// the first frame skips the screen cameras when an opaque UI rectangle hides
// the whole window (the splash), and draws them from the next frame on.
#include <functional>
#include <memory>
#include <string>

#include "platform/rendering.h"

namespace pc {

class GlRenderer final : public Renderer {
 public:
  /// Builds shaders and buffers in the current context, the shader programs
  /// from their binaries in `programCache` when kept there by an earlier run
  /// (empty: always compiled). nullptr with `error` set when a shader does not
  /// compile (the driver's message).
  static std::unique_ptr<GlRenderer> Create(std::string* error, const std::string& programCache = {});
  ~GlRenderer() override;

  /// Called after each frame to show it (SDL_GL_SwapWindow). Optional.
  void SetPresent(std::function<void()> present);
  /// Size of the window's drawable in pixels; the window sets it each frame.
  void SetDrawableSize(int width, int height);

  int ViewportWidth() const override;
  int ViewportHeight() const override;
  bool IsNull() const override { return false; }
  void SubmitUi(const UiDrawList& list) override;
  bool RenderCamera(World& world, Camera& camera) override;
  void Blit(const RenderTexture& source, RenderTexture& destination) override;
  bool ReadRenderTexture(const RenderTexture& source, Texture& out) override;
  bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) override;
  bool Screenshot(const std::string& pngPath, std::string* error) override;

  /// System hook (step 5): cameras, UI, present.
  void Render(World& world) override;

 private:
  GlRenderer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pc
