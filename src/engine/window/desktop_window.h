#pragma once
// The desktop window: an SDL2 window with an OpenGL ES 3.0 context, turned
// into frame-loop input (pointer, touch, keys) and app lifecycle
// notifications. CreateDesktopPlatform makes it together with the GL renderer.
#include <memory>
#include <string>

#include "engine/render/gl_renderer.h"
#include "platform/scene.h"

struct SDL_Window;

namespace pc {

struct DesktopOptions;
struct DesktopPlatform;
std::unique_ptr<DesktopPlatform> CreateDesktopPlatform(const DesktopOptions& options, std::string* error);

struct DesktopOptions {
  std::string title = "PalmClash";
  int width = 540;   ///< window size in screen points (portrait by default)
  int height = 960;
  bool vsync = true;          ///< swap on the display's refresh (the 60 fps target)
  bool fullscreen = false;
  bool hidden = false;        ///< no visible window (benchmarks, tests)
  std::string programCache{};  ///< folder of compiled shader programs kept between runs; empty: none
};

/// Joins the frame loop at step 1 (PollEvents): SDL events become World
/// input and lifecycle calls.
///   - mouse and the first touch are the primary pointer (screen pixels,
///     bottom-left origin, HiDPI-scaled);
///   - keys are reported as they go down and up, with Shift's held state (the
///     UI system makes Space a tap or a button press, Tab and the arrows move
///     its focus);
///   - F11 toggles fullscreen;
///   - minimised, hidden or out of focus pauses (NotifyPause(true): the game
///     stands still), restored and focused again resumes; focus changes also
///     call NotifyFocus; the close button requests quit.
class DesktopWindow final : public System {
 public:
  ~DesktopWindow() override;
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  SDL_Window* Handle() const { return window_; }
  /// Drawable size in pixels (larger than the window on HiDPI screens).
  int DrawableWidth() const;
  int DrawableHeight() const;
  bool Fullscreen() const;
  void SetFullscreen(bool on);
  /// Shows the frame drawn since the last call.
  void Present();

  void PollEvents(World& world) override;

  /// Where the renderer learns the drawable size; set by CreateDesktopPlatform.
  void SetRenderer(GlRenderer* renderer) { renderer_ = renderer; }

 private:
  friend std::unique_ptr<DesktopPlatform> CreateDesktopPlatform(const DesktopOptions&, std::string*);
  DesktopWindow() = default;
  Vec2 ToScreen(float windowX, float windowY) const;
  void SetPaused(World& world, bool minimised, bool unfocused);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  GlRenderer* renderer_ = nullptr;
  bool paused_ = false;
  bool minimised_ = false;
  bool unfocused_ = false;
  long long primaryFinger_ = -1;
};

/// The desktop set: the window and its renderer.
struct DesktopPlatform {
  std::unique_ptr<DesktopWindow> window;
  std::unique_ptr<GlRenderer> renderer;  // destroyed before the window's context

  /// Registers the window (step 1) and the renderer (step 5) with `world` and
  /// puts the renderer in `services`. Call once, before the first Step.
  void Attach(World& world, Services& services);
  ~DesktopPlatform();
};

/// Opens the window and its GL ES 3.0 context and builds the renderer.
/// nullptr with `error` = "no OpenGL ES 3.0 context: <reason>" when there is
/// no display, no GL ES 3.0 driver or a shader does not build; the app prints
/// that line and exits with status 1.
std::unique_ptr<DesktopPlatform> CreateDesktopPlatform(const DesktopOptions& options, std::string* error);

}  // namespace pc
