/*
 * Only reads the environment and opens no connection; a variable set to an empty string counts as
 * unset.
 */
#include <cstdlib>

#include "engine/window/display.h"

namespace pc {

bool HasDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

const char* PreferredVideoDrivers() { return "x11,wayland"; }

}  // namespace pc
