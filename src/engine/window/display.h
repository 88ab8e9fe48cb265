#pragma once
// Whether this run can show a window, asked in one place for every target.

namespace pc {

/// True when a window can be tried: an X11 or Wayland display named in the
/// environment on Linux, always inside a web page (the canvas), never under
/// node. A display that is named but unusable shows up when the window fails.
bool HasDisplay();

/// The SDL video drivers to try, in order, as SDL's hint string ("x11,wayland"
/// on Linux, so SDL's offscreen driver never "succeeds" with a window no one
/// sees), or nullptr to leave SDL its own choice (the browser's canvas).
const char* PreferredVideoDrivers();

}  // namespace pc
