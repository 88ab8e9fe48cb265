#pragma once
// A canvas showing every widget of the UI toolkit once, wired so that taps
// do something visible.
#include <memory>

#include "platform/rendering.h"
#include "platform/scene.h"

namespace pc {
class Canvas;
}

namespace demo {

/// Builds the gallery: solid, rounded, bordered, gradient and filled images,
/// labels with outline and shadow, rich text with a link, buttons (one
/// disabled), a slider, a toggle and a raw image of `preview` (a render
/// texture; a checker texture when null). Returns its canvas, which lives as
/// long as `world` keeps it.
pc::Canvas& BuildWidgetGallery(pc::World& world, std::shared_ptr<pc::RenderTexture> preview = nullptr);

}  // namespace demo
