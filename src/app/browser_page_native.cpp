#include "app/browser_page.h"

namespace app {

bool InBrowserPage() { return false; }

void StartBrowserLoop(pc::World&, FrameLoop&, std::function<void(LoopResult)> onEnd) {
  // Never called outside a page; ending at once beats hanging.
  onEnd(LoopResult{});
}

void PersistDataFolder() {}

}  // namespace app
