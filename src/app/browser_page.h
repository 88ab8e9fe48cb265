#pragma once
// The program inside a web page, where the page owns the frame loop: frames
// come as the browser's animation-frame callbacks, and closing the tab is the
// quit. In every other build these say "no page" and do nothing.
#include <functional>

#include "app/frame_loop.h"

namespace app {

/// True in the browser build running in a page (false under node, and in
/// every native build).
bool InBrowserPage();

/// Runs `loop` from the page's animation frames with measured times (as the
/// desktop loop does) and returns at once. `onEnd` runs once: when the loop
/// ends, or when the page is being closed or left ("pagehide"), so the quit
/// path (final save, final trace) still runs. A hidden page gets a pause
/// notification and no frames until it shows again.
void StartBrowserLoop(pc::World& world, FrameLoop& loop, std::function<void(LoopResult)> onEnd);

/// Stores the data folder's files in the browser after a write (IndexedDB);
/// nothing to do where files are files.
void PersistDataFolder();

}  // namespace app
