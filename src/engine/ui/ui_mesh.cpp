/*
 * Turns convex polygons in a graphic's own space into screen-space vertices, triangle indices and
 * draw commands. Begin has to come before a graphic's polygons, because it sets the matrix, tint,
 * clip rect and texture they use and drops the clip planes of the graphic before. Polygons then go
 * from AddQuad or AddPolygon, through the planes if there are some, to Emit, which appends to the
 * draw list. Planes cut the geometry here, while the clip rect is just recorded in the command.
 */
#include "engine/ui/ui_mesh.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {

constexpr int kMaxPolygon = 64;

UiMeshVertex LerpVertex(const UiMeshVertex& a, const UiMeshVertex& b, float t) {
  return {a.pos + (b.pos - a.pos) * t, a.uv + (b.uv - a.uv) * t, Color::Lerp(a.color, b.color, t)};
}

}  // namespace

// Rects that don't overlap give an enabled rect of zero size, not a disabled one, which would mean
// the whole screen. Spans 0 to 10 and 20 to 30 give x0 = 20, x1 = 10 and so width 0.
ScissorRect IntersectScissor(const ScissorRect& a, const ScissorRect& b) {
  if (!a.enabled) return b;
  if (!b.enabled) return a;
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0), true};
}

UiMesh::UiMesh(UiDrawList& out, const Texture& atlas, Vec2 whiteUv)
    : out_(out), atlas_(&atlas), whiteUv_(whiteUv), texture_(&atlas) {}

void UiMesh::Begin(const Mat4& m, float alpha, Color tint, const ScissorRect& clip, float canvasScale) {
  m_[0] = m.m[0];
  m_[1] = m.m[1];
  m_[2] = m.m[4];
  m_[3] = m.m[5];
  m_[4] = m.m[12];
  m_[5] = m.m[13];
  alpha_ = alpha;
  tint_ = tint;
  clip_ = clip;
  canvasScale_ = canvasScale;
  // Length of the mapped x axis, so rotation doesn't change it; a different y scale is not
  // reflected.
  pixelScale_ = std::sqrt(m_[0] * m_[0] + m_[1] * m_[1]);
  planeCount_ = 0;
  UseAtlas();
}

void UiMesh::AddClipPlane(Vec2 normal, float offset) {
  // A fifth plane is ignored.
  if (planeCount_ < 4) planes_[planeCount_++] = {normal, offset};
}

void UiMesh::AddQuad(const Rect& r, const Rect& uv, Color color) {
  UiMeshVertex v[4] = {
      {{r.x, r.y}, {uv.x, uv.y}, color},
      {{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, color},
      {{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, color},
      {{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, color},
  };
  AddPolygon(v);
}

void UiMesh::AddPolygon(std::span<const UiMeshVertex> verts) {
  if (verts.size() < 3 || verts.size() > kMaxPolygon) return;
  if (planeCount_ == 0) {
    Emit(verts);
    return;
  }
  // Sutherland-Hodgman against each plane; a convex polygon stays convex.
  UiMeshVertex bufA[kMaxPolygon + 8], bufB[kMaxPolygon + 8];
  int n = static_cast<int>(verts.size());
  std::copy(verts.begin(), verts.end(), bufA);
  UiMeshVertex* in = bufA;
  UiMeshVertex* outp = bufB;
  for (int p = 0; p < planeCount_; ++p) {
    const Plane& pl = planes_[p];
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const UiMeshVertex& a = in[i];
      const UiMeshVertex& b = in[(i + 1) % n];
      float da = pl.n.x * a.pos.x + pl.n.y * a.pos.y - pl.d;
      float db = pl.n.x * b.pos.x + pl.n.y * b.pos.y - pl.d;
      // Cutting a convex polygon by one plane adds at most one vertex, so 64 vertices and four
      // planes reach 68 at most, below this limit.
      if (da >= 0 && m < kMaxPolygon + 7) outp[m++] = a;
      // The two distances have different signs here, so the divisor is never zero. With da = 3 and
      // db = -1, t is 0.75.
      if ((da >= 0) != (db >= 0) && m < kMaxPolygon + 7) outp[m++] = LerpVertex(a, b, da / (da - db));
    }
    n = m;
    std::swap(in, outp);
    if (n < 3) return;
  }
  Emit({in, static_cast<size_t>(n)});
}

void UiMesh::Emit(std::span<const UiMeshVertex> verts) {
  auto base = static_cast<uint32_t>(out_.vertices.size());
  for (const auto& v : verts) {
    Vec2 s{m_[0] * v.pos.x + m_[2] * v.pos.y + m_[4], m_[1] * v.pos.x + m_[3] * v.pos.y + m_[5]};
    out_.vertices.push_back({s, v.uv, Shade(v.color)});
  }
  // Merge into the last command when nothing that breaks a draw changed.
  if (out_.commands.empty() || out_.commands.back().texture != texture_ ||
      out_.commands.back().renderTexture != renderTexture_ || !(out_.commands.back().clip == clip_)) {
    UiDrawCmd cmd;
    cmd.texture = texture_;
    cmd.renderTexture = renderTexture_;
    cmd.firstIndex = static_cast<uint32_t>(out_.indices.size());
    cmd.clip = clip_;
    out_.commands.push_back(cmd);
  }
  auto n = static_cast<uint32_t>(verts.size());
  // A fan round the first vertex: a quad gives 0,1,2 and 0,2,3, which is (4 - 2) * 3 = 6 indices.
  for (uint32_t i = 1; i + 1 < n; ++i) {
    out_.indices.push_back(base);
    out_.indices.push_back(base + i);
    out_.indices.push_back(base + i + 1);
  }
  out_.commands.back().indexCount += (n - 2) * 3;
}

}  // namespace pc
