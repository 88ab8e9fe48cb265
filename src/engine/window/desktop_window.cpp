/*
 * Opens an SDL window with a GL ES 3 context, builds the renderer on it, and turns SDL events into
 * world input, pause, focus and quit calls. CreateDesktopPlatform makes the parts in dependency
 * order, and Attach then hands raw pointers to the world and services while DesktopPlatform keeps
 * ownership. On each poll the event queue is drained first, then the window and drawable sizes are
 * read again and passed to the world's screen and the renderer. Pointer positions are converted to
 * drawable pixels with a bottom-left origin before they reach Input.
 */
#include "engine/window/desktop_window.h"

#include <SDL.h>
#include <GLES3/gl3.h>

#include <cstring>

#include "engine/window/display.h"
#include "platform/services.h"

namespace pc {

// The context goes before its window. Either may be null when creation failed halfway, but the
// video subsystem was already started before this object existed, so it is always released.
DesktopWindow::~DesktopWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int DesktopWindow::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int DesktopWindow::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

// The desktop flag includes SDL's plain fullscreen bit, so a non-zero result covers both kinds of
// fullscreen.
bool DesktopWindow::Fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void DesktopWindow::SetFullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

void DesktopWindow::Present() { SDL_GL_SwapWindow(window_); }

Vec2 DesktopWindow::ToScreen(float windowX, float windowY) const {
  // Events come in window points from the top left; the game counts drawable
  // pixels from the bottom left.
  int ww = 1, wh = 1, dw = 1, dh = 1;
  // With a 540x960 window and a 1080x1920 drawable both scales are 2, so point (100, 200) becomes
  // (200, 1920 - 400) = (200, 1520).
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  // The floor of 1 keeps a zero-sized window from dividing by zero.
  float sx = float(dw) / float(std::max(ww, 1)), sy = float(dh) / float(std::max(wh, 1));
  return {windowX * sx, float(dh) - windowY * sy};
}

void DesktopWindow::SetPaused(World& world, bool minimised, bool unfocused) {
  const bool paused = minimised || unfocused;
  // Notifies on a change only: minimising and then losing focus pauses once, and restoring without
  // focus stays paused. paused_ is stored before the world is called.
  if (paused != paused_) world.NotifyPause(paused_ = paused);
}

void DesktopWindow::PollEvents(World& world) {
  Input& in = world.input();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        world.RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            // The assignment inside the call stores this cause and leaves the other one as it was,
            // since either alone keeps the game paused.
            SetPaused(world, minimised_ = true, unfocused_);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            SetPaused(world, minimised_ = false, unfocused_);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Focus is reported before any pause change, both here and on loss.
            world.NotifyFocus(true);
            SetPaused(world, minimised_, unfocused_ = false);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            world.NotifyFocus(false);
            SetPaused(world, minimised_, unfocused_ = true);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            world.RequestQuit();
            break;
          default:
            break;
        }
        break;
      // Touches arrive as finger events; SDL's synthetic mouse copies of them are skipped.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          in.PointerDown(ToScreen(float(e.button.x), float(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          in.PointerUp(ToScreen(float(e.button.x), float(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) in.PointerMove(ToScreen(float(e.motion.x), float(e.motion.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The first finger down owns the pointer until it lifts; -1 means none. A second finger
        // already resting then is not promoted, and only a new touch takes over.
        if (e.type == SDL_FINGERDOWN && primaryFinger_ < 0) primaryFinger_ = static_cast<long long>(e.tfinger.fingerId);
        if (static_cast<long long>(e.tfinger.fingerId) != primaryFinger_) break;
        // Finger coordinates are fractions of the window from the top left, so they scale by the
        // drawable size without ToScreen: (0.25, 0.25) on 1080x1920 gives (270, 1440).
        Vec2 p{e.tfinger.x * float(DrawableWidth()), (1 - e.tfinger.y) * float(DrawableHeight())};
        if (e.type == SDL_FINGERDOWN) in.PointerDown(p);
        else if (e.type == SDL_FINGERMOTION) in.PointerMove(p);
        else {
          in.PointerUp(p);
          primaryFinger_ = -1;
        }
        break;
      }
      case SDL_KEYDOWN:
        // Taken from the event's modifiers ahead of the repeat check, so repeats refresh it too
        // and KeyDown already sees the current state.
        in.SetShiftHeld((e.key.keysym.mod & KMOD_SHIFT) != 0);
        // A held key counts as one press; otherwise holding F11 would keep flipping fullscreen.
        if (e.key.repeat) break;
        in.KeyDown(SDL_GetKeyName(e.key.keysym.sym));
        if (e.key.keysym.sym == SDLK_F11) SetFullscreen(!Fullscreen());
        break;
      case SDL_KEYUP:
        in.SetShiftHeld((e.key.keysym.mod & KMOD_SHIFT) != 0);
        in.KeyUp(SDL_GetKeyName(e.key.keysym.sym));
        break;
      default:
        break;
    }
  }
  // Reading the sizes on every poll picks up resizes and fullscreen switches without handling
  // their events. A 1080-pixel drawable over 540 points gives dpiScale 2.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  world.screen().width = DrawableWidth();
  world.screen().height = DrawableHeight();
  world.screen().dpiScale = float(world.screen().width) / float(std::max(ww, 1));
  if (renderer_) renderer_->SetDrawableSize(world.screen().width, world.screen().height);
}

void DesktopPlatform::Attach(World& world, Services& services) {
  // The world receives bare pointers, so this platform must outlive the world's use of them.
  world.AddSystem(window.get());
  world.AddSystem(renderer.get());
  services.renderer = renderer.get();
  // Gives the screen a real size before the first poll; dpiScale is set only by PollEvents.
  world.screen().width = window->DrawableWidth();
  world.screen().height = window->DrawableHeight();
}

DesktopPlatform::~DesktopPlatform() {
  renderer.reset();  // its GL objects go while the context still exists
  window.reset();
}

std::unique_ptr<DesktopPlatform> CreateDesktopPlatform(const DesktopOptions& options, std::string* error) {
  // The reason is copied into a string before the caller's return destroys the half-built
  // platform, so cleanup cannot overwrite SDL's error text.
  auto fail = [&](const std::string& reason) -> std::unique_ptr<DesktopPlatform> {
    if (error) *error = "no OpenGL ES 3.0 context: " + reason;
    return nullptr;
  };
  // On X11, GLX's ES profile gives GL ES 3 without EGL's software copy of every
  // frame (about 3 ms each under Mesa's software renderer); SDL falls back to
  // an ES library through EGL by itself where the profile is missing.
  // SDL_VIDEODRIVER in the environment still wins.
  if (const char* drivers = PreferredVideoDrivers()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers, SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("cannot open the display: ") + SDL_GetError());

  auto platform = std::make_unique<DesktopPlatform>();
  // The constructor is private and open to this friend function, which make_unique could not use.
  // From here on, the window's destructor undoes the SDL initialisation on every early return.
  platform->window.reset(new DesktopWindow());
  DesktopWindow& w = *platform->window;

  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);  // the screen cameras draw straight into the window
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  w.window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, options.width), std::max(1, options.height), flags);
  if (!w.window_) return fail(std::string("cannot create the window: ") + SDL_GetError());
  w.context_ = SDL_GL_CreateContext(w.window_);
  if (!w.context_) return fail(SDL_GetError());
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Matches any 3.x ES version, and turns away a context that came up as something else.
  if (!version || !std::strstr(version, "OpenGL ES 3")) return fail(std::string("the driver offers ") + (version ? version : "no GL version"));
  // Applies to the current context, so it has to follow context creation.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

  std::string err;
  platform->renderer = GlRenderer::Create(&err, options.programCache);
  if (!platform->renderer) return fail(err);
  // The callback holds the raw window handle, which stays valid because the renderer is destroyed
  // first.
  platform->renderer->SetPresent([win = w.window_] { SDL_GL_SwapWindow(win); });
  platform->renderer->SetDrawableSize(w.DrawableWidth(), w.DrawableHeight());
  w.SetRenderer(platform->renderer.get());
  return platform;
}

}  // namespace pc
