/*
 * Asks the JavaScript side, and needs both a document and a Module canvas.
 */
#include <emscripten.h>

#include "engine/window/display.h"

namespace pc {

bool HasDisplay() {
  return EM_ASM_INT({ return typeof document !== 'undefined' && !!Module.canvas; }) != 0;
}

const char* PreferredVideoDrivers() { return nullptr; }

}  // namespace pc
