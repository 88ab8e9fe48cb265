#pragma once
// Builds the UI draw list: graphics hand in convex polygons in their own
// space; the mesh clips them (fills), maps them to screen pixels, applies the
// canvas-group alpha and merges consecutive draws that share a texture and a
// clip rect into one command.
#include <cstdint>
#include <span>

#include "platform/rendering.h"
#include "platform/ui.h"

namespace pc {

struct UiMeshVertex {
  Vec2 pos{};    ///< graphic's own space, canvas units
  Vec2 uv{};
  Color color = Color::White();
};

class UiMesh {
 public:
  /// `atlas` is the shared glyph and white-texel texture.
  UiMesh(UiDrawList& out, const Texture& atlas, Vec2 whiteUv);

  // --- Per-graphic state, set by the Ui system before Populate ---
  void Begin(const Mat4& localToScreen, float alpha, Color tint, const ScissorRect& clip, float canvasScale);
  /// Keeps only the part of later polygons where dot(normal, p) >= offset
  /// (graphic's space). At most four planes; cleared by Begin.
  void AddClipPlane(Vec2 normal, float offset);
  void ClearClipPlanes() { planeCount_ = 0; }

  // --- Drawing ---
  /// Texture of the next polygons: the atlas (null, null), a picture or a render texture.
  void UseAtlas() { texture_ = atlas_; renderTexture_ = nullptr; }
  void UseTexture(const Texture* t) { texture_ = t ? t : atlas_; renderTexture_ = nullptr; }
  void UseRenderTexture(const RenderTexture* rt) { texture_ = nullptr; renderTexture_ = rt; }

  /// A convex polygon, counter-clockwise or clockwise.
  void AddPolygon(std::span<const UiMeshVertex> verts);
  /// An axis-aligned quad with a uv rect and one colour.
  void AddQuad(const Rect& r, const Rect& uv, Color color);
  /// A quad in the atlas's white texel.
  void AddSolidQuad(const Rect& r, Color color) { AddQuad(r, {whiteUv_.x, whiteUv_.y, 0, 0}, color); }

  const Texture& Atlas() const { return *atlas_; }
  Vec2 WhiteUv() const { return whiteUv_; }
  /// Screen pixels per canvas unit of the current graphic (after every scale).
  float PixelScale() const { return pixelScale_; }
  /// The canvas's own scale (pixels per unit without transform scales).
  float CanvasScale() const { return canvasScale_; }
  /// Final colour of a vertex: tint and group alpha applied.
  Color Shade(Color c) const { return {c.r * tint_.r, c.g * tint_.g, c.b * tint_.b, c.a * tint_.a * alpha_}; }

 private:
  UiDrawList& out_;
  const Texture* atlas_;
  Vec2 whiteUv_;
  const Texture* texture_ = nullptr;
  const RenderTexture* renderTexture_ = nullptr;
  float m_[6] = {1, 0, 0, 1, 0, 0};
  float alpha_ = 1;
  Color tint_ = Color::White();
  ScissorRect clip_{};
  float pixelScale_ = 1, canvasScale_ = 1;
  struct Plane {
    Vec2 n;
    float d;
  };
  Plane planes_[4];
  int planeCount_ = 0;
  void Emit(std::span<const UiMeshVertex> verts);
};

/// Intersection of two clip rects (disabled = the whole screen).
ScissorRect IntersectScissor(const ScissorRect& a, const ScissorRect& b);

}  // namespace pc
