#pragma once
// What the renderer reads off the UI's draw list before drawing it: which
// triangles are solid, whether an opaque rectangle hides the window, where a
// quad shows a render texture pixel for pixel.
// Geometry over the list alone; no GL.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/rendering.h"

namespace pc::render_detail {

/// True when the texel under `uv` and its neighbours (what linear filtering
/// reads) are all opaque; no texture samples white.
bool OpaqueAt(const Texture* texture, Vec2 uv);

/// True when triangles `first` and the one after it in `cmd` are one opaque,
/// solid-coloured rectangle over the whole of a `width` x `height` window.
bool CoversWindow(const UiDrawList& list, const UiDrawCmd& cmd, size_t first, int width, int height);

/// True when triangle `first` of the list is one solid colour at full alpha,
/// so that drawn without blending it leaves the same pixels as blended.
bool OpaqueTriangle(const UiDrawList& list, const UiDrawCmd& cmd, size_t first);

/// True when some opaque rectangle of the UI (a splash, a full-screen panel)
/// hides the whole window, so that the scene drawn under the UI cannot show.
bool UiCoversWindow(const UiDrawList& list, int width, int height);

/// Whether any command of the list draws a render texture.
bool UiShowsRenderTexture(const UiDrawList& list);

/// The corners of a UI command that is one axis-aligned quad with its
/// picture mapped straight onto it: the screen rectangle and the picture
/// coordinates at its bottom-left and top-right corners.
struct QuadMap {
  float x0, y0, x1, y1;
  Vec2 bl, tr;
};

std::optional<QuadMap> StraightQuad(const UiDrawList& list, const UiDrawCmd& cmd);

/// The window rectangle (x, y, width, height) that `texture` fills when `cmd`
/// shows it untinted, pixel for pixel on whole pixels; nothing otherwise.
std::optional<std::array<int, 4>> PixelForPixel(const UiDrawList& list, const UiDrawCmd& cmd, const RenderTexture& texture);

}  // namespace pc::render_detail
