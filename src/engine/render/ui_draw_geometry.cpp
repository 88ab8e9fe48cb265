#include "engine/render/ui_draw_geometry.h"

#include <algorithm>
#include <cmath>

namespace pc::render_detail {

/// True when the texel under `uv` and its neighbours (what linear filtering
/// reads) are all opaque; no texture samples white.
bool OpaqueAt(const Texture* texture, Vec2 uv) {
  if (!texture) return true;
  const int w = texture->Width(), h = texture->Height();
  const std::vector<uint8_t>& px = texture->Pixels();
  const size_t channels = static_cast<size_t>(texture->Channels());
  if (w <= 0 || h <= 0 || px.size() < size_t(w) * size_t(h) * channels) return false;
  const int cx = std::clamp(static_cast<int>(uv.x * float(w)), 0, w - 1);
  const int cy = std::clamp(static_cast<int>((1 - uv.y) * float(h)), 0, h - 1);
  for (int y = std::max(0, cy - 1); y <= std::min(h - 1, cy + 1); ++y)
    for (int x = std::max(0, cx - 1); x <= std::min(w - 1, cx + 1); ++x)
      if (px[(size_t(y) * size_t(w) + size_t(x)) * channels + channels - 1] != 255) return false;
  return true;
}

/// True when triangles `first` and the one after it in `cmd` are one opaque,
/// solid-coloured rectangle over the whole of a `width` x `height` window.
bool CoversWindow(const UiDrawList& list, const UiDrawCmd& cmd, size_t first, int width, int height) {
  const UiVertex* v[6];
  for (size_t i = 0; i < 6; ++i) {
    const uint32_t index = list.indices[first + i];
    if (index >= list.vertices.size()) return false;
    v[i] = &list.vertices[index];
    if (v[i]->color.a < 1 || v[i]->uv.x != v[0]->uv.x || v[i]->uv.y != v[0]->uv.y) return false;
  }
  float minX = v[0]->pos.x, maxX = minX, minY = v[0]->pos.y, maxY = minY, area = 0;
  for (int t = 0; t < 2; ++t) {
    const Vec2 a = v[t * 3]->pos, b = v[t * 3 + 1]->pos, c = v[t * 3 + 2]->pos;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    for (const Vec2& p : {a, b, c}) {
      minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
    }
  }
  // Two halves of one rectangle: together exactly its area, so no hole.
  const float rectArea = (maxX - minX) * (maxY - minY);
  return minX <= 0 && minY <= 0 && maxX >= float(width) && maxY >= float(height) &&
         std::fabs(area - rectArea) <= 1e-3f * rectArea && OpaqueAt(cmd.texture, v[0]->uv);
}

/// True when triangle `first` of the list is one solid colour at full alpha,
/// so that drawn without blending it leaves the same pixels as blended.
bool OpaqueTriangle(const UiDrawList& list, const UiDrawCmd& cmd, size_t first) {
  const UiVertex& a = list.vertices[list.indices[first]];
  for (size_t i = 0; i < 3; ++i) {
    const UiVertex& v = list.vertices[list.indices[first + i]];
    if (v.color.a < 1 || v.uv.x != a.uv.x || v.uv.y != a.uv.y) return false;
  }
  return OpaqueAt(cmd.texture, a.uv);
}

/// True when some opaque rectangle of the UI (a splash, a full-screen panel)
/// hides the whole window, so that the scene drawn under the UI cannot show.
bool UiCoversWindow(const UiDrawList& list, int width, int height) {
  for (const UiDrawCmd& cmd : list.commands) {
    if (cmd.renderTexture || cmd.clip.enabled || size_t(cmd.firstIndex) + cmd.indexCount > list.indices.size()) continue;
    for (size_t t = 0; t + 6 <= cmd.indexCount; t += 3)
      if (CoversWindow(list, cmd, cmd.firstIndex + t, width, height)) return true;
  }
  return false;
}

/// Whether any command of the list draws a render texture.
bool UiShowsRenderTexture(const UiDrawList& list) {
  return std::any_of(list.commands.begin(), list.commands.end(), [](const UiDrawCmd& cmd) { return cmd.renderTexture != nullptr; });
}

std::optional<QuadMap> StraightQuad(const UiDrawList& list, const UiDrawCmd& cmd) {
  if (cmd.indexCount != 6) return std::nullopt;
  QuadMap q{1e30f, 1e30f, -1e30f, -1e30f, {}, {}};
  for (uint32_t i = 0; i < 6; ++i) {
    const Vec2 p = list.vertices[list.indices[cmd.firstIndex + i]].pos;
    q.x0 = std::min(q.x0, p.x), q.x1 = std::max(q.x1, p.x), q.y0 = std::min(q.y0, p.y), q.y1 = std::max(q.y1, p.y);
  }
  if (!(q.x1 > q.x0 && q.y1 > q.y0)) return std::nullopt;
  // Every vertex on a corner of the rectangle, and its picture coordinates
  // one straight map of its position, read off two opposite corners.
  bool haveBl = false, haveTr = false;
  for (uint32_t i = 0; i < 6; ++i) {
    const UiVertex& v = list.vertices[list.indices[cmd.firstIndex + i]];
    if ((v.pos.x != q.x0 && v.pos.x != q.x1) || (v.pos.y != q.y0 && v.pos.y != q.y1)) return std::nullopt;
    if (v.pos.x == q.x0 && v.pos.y == q.y0) q.bl = v.uv, haveBl = true;
    if (v.pos.x == q.x1 && v.pos.y == q.y1) q.tr = v.uv, haveTr = true;
  }
  if (!haveBl || !haveTr || !(q.tr.x > q.bl.x && q.tr.y > q.bl.y)) return std::nullopt;
  for (uint32_t i = 0; i < 6; ++i) {
    const UiVertex& v = list.vertices[list.indices[cmd.firstIndex + i]];
    if (v.uv.x != (v.pos.x == q.x1 ? q.tr.x : q.bl.x) || v.uv.y != (v.pos.y == q.y1 ? q.tr.y : q.bl.y)) return std::nullopt;
  }
  return q;
}

/// The window rectangle (x, y, width, height) that `texture` fills when `cmd`
/// shows it untinted, pixel for pixel on whole pixels; nothing otherwise.
std::optional<std::array<int, 4>> PixelForPixel(const UiDrawList& list, const UiDrawCmd& cmd, const RenderTexture& texture) {
  const std::optional<QuadMap> q = StraightQuad(list, cmd);
  if (!q) return std::nullopt;
  for (uint32_t i = 0; i < 6; ++i) {
    const Color& c = list.vertices[list.indices[cmd.firstIndex + i]].color;
    if (c.r != 1 || c.g != 1 || c.b != 1 || c.a != 1) return std::nullopt;
  }
  const float W = float(texture.Width()), H = float(texture.Height());
  const float w = (q->x1 - q->x0) / (q->tr.x - q->bl.x), h = (q->y1 - q->y0) / (q->tr.y - q->bl.y);
  const float x = q->x0 - q->bl.x * w, y = q->y0 - q->bl.y * h;
  auto whole = [](float f) { return std::fabs(f - std::round(f)) < 1e-3f; };
  if (std::fabs(w - W) > 1e-3f || std::fabs(h - H) > 1e-3f || !whole(x) || !whole(y) || !whole(q->x0) || !whole(q->y0) ||
      !whole(q->x1) || !whole(q->y1))
    return std::nullopt;
  return std::array<int, 4>{int(std::round(x)), int(std::round(y)), texture.Width(), texture.Height()};
}

}  // namespace pc::render_detail
