#pragma once
// Whether a component's bones, which only feed drawing, are left alone.
#include "platform/animation.h"
#include "platform/rendering.h"
#include "platform/services.h"

namespace pc {

/// True when `culling` asks for it and the world draws nothing (a renderer
/// that draws nothing, or none at all).
inline bool PoseCulled(PoseCulling culling, const Services& services) {
  if (culling == PoseCulling::Never) return false;
  return !services.renderer || services.renderer->IsNull();
}

}  // namespace pc
