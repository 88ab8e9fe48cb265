#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/browser_page.h"
#include "app/desktop_loop.h"
#include "platform/scene.h"

namespace app {

namespace {

struct PageLoop {
  pc::World* world = nullptr;
  FrameLoop* loop = nullptr;
  std::function<void(LoopResult)> onEnd;
  double lastMs = 0;
  bool ended = false;

  void End() {
    if (ended) return;
    ended = true;
    emscripten_cancel_main_loop();
    auto done = std::move(onEnd);
    done(loop->Result());
  }
};

PageLoop g_page;

void OnAnimationFrame(void*) {
  if (g_page.ended) return;
  const double now = emscripten_get_now();
  const float delta = g_page.lastMs > 0 ? FrameDelta((now - g_page.lastMs) / 1000.0) : 1.0f / 60.0f;
  g_page.lastMs = now;
  if (g_page.loop->Frame(delta)) g_page.End();
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  // A hidden page gets no animation frames, so one still frame now lets the
  // window hear that it is hidden (the game pauses and saves) before the tab
  // sleeps; the first frame back does not count the time away.
  g_page.lastMs = 0;
  if (e->hidden && !g_page.ended && g_page.loop->Frame(0)) g_page.End();
  return EM_FALSE;
}

}  // namespace

// The page calls this on "pagehide": the tab closes, reloads or navigates away.
extern "C" EMSCRIPTEN_KEEPALIVE void palmclash_page_hide() {
  if (g_page.ended || !g_page.world) return;
  g_page.world->RequestQuit();
  g_page.End();
}

bool InBrowserPage() {
  return EM_ASM_INT({ return typeof window !== 'undefined' && typeof document !== 'undefined'; }) != 0;
}

void StartBrowserLoop(pc::World& world, FrameLoop& loop, std::function<void(LoopResult)> onEnd) {
  g_page = PageLoop{&world, &loop, std::move(onEnd)};
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  EM_ASM({ window.addEventListener('pagehide', function() { Module._palmclash_page_hide(); }); });
  // 0 fps: the browser's own frame rate (requestAnimationFrame); no simulated
  // infinite loop, so the caller's stack unwinds and the page stays alive.
  emscripten_set_main_loop_arg(OnAnimationFrame, nullptr, 0, 0);
}

void PersistDataFolder() {
  EM_ASM({ if (Module.palmclashPersist) Module.palmclashPersist(); });
}

}  // namespace app
