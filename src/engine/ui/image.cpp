// Graphic basics, Image (solid, rounded, bordered, gradient, picture, filled)
// and RawImage.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/ui_mesh.h"
#include "platform/ui.h"

namespace pc {

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

// The point is in the rect's own space, where the pivot is the origin. An object without a
// RectTransform is never hit.
bool Graphic::HitTest(Vec2 local) const {
  auto* rt = GetRectTransform();
  return rt && rt->GetRect().Contains(local);
}

// --- Image ---

Image::Image(const Def& def)
    : sprite_(def.sprite), cornerRadius_(def.cornerRadius), borderWidth_(def.borderWidth),
      borderColor_(def.borderColor), gradient_(def.gradient), gradientColor_(def.gradientColor),
      preserveAspect_(def.preserveAspect), type_(def.type), fillMethod_(def.fillMethod),
      fillOrigin_(def.fillOrigin), fillAmount_(math::Clamp01(def.fillAmount)) {
  color_ = def.color;
  raycastTarget_ = def.raycastTarget;
}

void Image::SetNativeSize() {
  auto* rt = GetRectTransform();
  if (!rt || !sprite_) return;
  // At 100 pixels per unit one picture pixel becomes one UI unit, and at 200 a 64 x 64 sprite
  // becomes 32 x 32. A zero or negative setting falls back to 100, which also keeps the division
  // below valid.
  float ppu = sprite_.pixelsPerUnit > 0 ? sprite_.pixelsPerUnit : 100;
  rt->SetSize(sprite_.PixelSize() * (100.0f / ppu));
}

namespace {

// Outline of a rect with rounded corners, counter-clockwise from the bottom
// left corner's arc. Every corner gets `k` points (all equal when radius is 0)
// so that an inset outline pairs up point for point.
void RoundedContour(const pc::Rect& r, float radius, int k, std::vector<Vec2>& out) {
  // Unit quarter-circle steps, computed once per step count (k is 1..12).
  static std::vector<Vec2> steps[13];
  // Clamped before it is used as an index, so it stays inside the 13 slots.
  k = std::clamp(k, 1, 12);
  if (steps[k].empty())
    for (int i = 0; i < k; ++i) {
      // The steps cover 0 to 90 degrees with both ends included: k = 3 gives 0, 45 and 90. With k
      // = 1 the divisor is held at 1, leaving the single angle 0.
      float a = 1.5707963f * static_cast<float>(i) / static_cast<float>(std::max(k - 1, 1));
      steps[k].push_back({std::cos(a), std::sin(a)});
    }
  out.clear();
  // Half the shorter side is the most a corner can take before neighbouring arcs would cross.
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
  const Vec2 centres[4] = {{r.x + radius, r.y + radius},
                           {r.x + r.width - radius, r.y + radius},
                           {r.x + r.width - radius, r.y + r.height - radius},
                           {r.x + radius, r.y + r.height - radius}};
  // Corner c starts at 180 + 90c degrees: rotate the step by c quarter turns.
  for (int c = 0; c < 4; ++c)
    for (const Vec2& u : steps[k]) {
      // For the first step (1, 0) the four cases give (-1, 0), (0, -1), (1, 0) and (0, 1), so each
      // arc starts where the side before it ends.
      Vec2 d = c == 0 ? Vec2{-u.x, -u.y} : c == 1 ? Vec2{u.y, -u.x} : c == 2 ? u : Vec2{-u.y, u.x};
      out.push_back(centres[c] + d * radius);
    }
}

// Each axis stops at half its own size, so a thick border collapses the inner rect onto its middle
// instead of turning it inside out. A 10 x 4 rect inset by 3 becomes 4 x 0.
pc::Rect Inset(const pc::Rect& r, float by) {
  float bx = std::min(by, r.width * 0.5f), byy = std::min(by, r.height * 0.5f);
  return {r.x + bx, r.y + byy, r.width - 2 * bx, r.height - 2 * byy};
}

}  // namespace

void Image::Populate(UiMesh& mesh) const {
  auto* rt = GetRectTransform();
  if (!rt) return;
  pc::Rect r = rt->GetRect();
  // Also guards the divisions by width and height further down.
  if (r.width <= 0 || r.height <= 0) return;
  // Invisible tap catchers (a full-screen panel at alpha 0) cost no fill rate.
  const bool fillVisible = color_.a > 0 || (gradient_ != Gradient::None && gradientColor_.a > 0);
  if (!fillVisible && (borderWidth_ <= 0 || borderColor_.a <= 0)) return;

  if (type_ == Type::Filled) {
    // An amount of 0 draws nothing and an amount of 1 needs no cut, so only values between them
    // add a clip plane.
    if (fillAmount_ <= 0) return;
    if (fillAmount_ < 1) {
      if (fillMethod_ == FillMethod::Horizontal) {
        // With x = -50, width 100 and amount 0.25, origin 0 cuts at -25 and the other origin at
        // 25. The cut is measured on the whole rect, before the aspect fit below narrows r.
        float cut = fillOrigin_ == 0 ? r.x + r.width * fillAmount_ : r.x + r.width * (1 - fillAmount_);
        if (fillOrigin_ == 0) mesh.AddClipPlane({-1, 0}, -cut); else mesh.AddClipPlane({1, 0}, cut);
      } else {
        float cut = fillOrigin_ == 0 ? r.y + r.height * fillAmount_ : r.y + r.height * (1 - fillAmount_);
        if (fillOrigin_ == 0) mesh.AddClipPlane({0, -1}, -cut); else mesh.AddClipPlane({0, 1}, cut);
      }
    }
  }

  const bool picture = static_cast<bool>(sprite_);
  if (picture && preserveAspect_) {
    Vec2 px = sprite_.PixelSize();
    if (px.x > 0 && px.y > 0) {
      float aspect = px.x / px.y;
      // The rect is wider than the picture, so the height is kept and the spare width split
      // evenly. A square picture in a 200 x 100 rect becomes 100 wide and moves in by 50.
      if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
      } else {
        float h = r.width / aspect;
        r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
      }
    }
  }

  const Vec2 white = mesh.WhiteUv();
  // Only the filled shape shrinks by the border. fillVertex still measures against r, so a border
  // hides the outer strip of a picture or gradient rather than squeezing it inwards.
  const pc::Rect fillRect = borderWidth_ > 0 ? Inset(r, borderWidth_) : r;
  auto fillVertex = [&](Vec2 p) {
    UiMeshVertex v{p, white, color_};
    // With y up, a vertical gradient has gradientColor_ at the bottom and color_ at the top, while
    // a horizontal one runs from color_ on the left to gradientColor_ on the right.
    if (gradient_ == Gradient::Vertical && r.height > 0)
      v.color = Color::Lerp(gradientColor_, color_, (p.y - r.y) / r.height);
    else if (gradient_ == Gradient::Horizontal && r.width > 0)
      v.color = Color::Lerp(color_, gradientColor_, (p.x - r.x) / r.width);
    if (picture) {
      const pc::Rect& uv = sprite_.uv;
      v.uv = {uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height};
    }
    return v;
  };

  if (picture) mesh.UseTexture(sprite_.texture.get());
  float radius = std::clamp(cornerRadius_, 0.0f, std::min(r.width, r.height) * 0.5f);
  // A plain rect needs one quad and no contour or feather.
  if (radius <= 0 && borderWidth_ <= 0) {
    UiMeshVertex v[4] = {fillVertex({r.x, r.y}), fillVertex({r.x + r.width, r.y}),
                         fillVertex({r.x + r.width, r.y + r.height}), fillVertex({r.x, r.y + r.height})};
    mesh.AddPolygon(v);
    return;
  }

  float px = mesh.PixelScale() > 0 ? mesh.PixelScale() : 1;
  // About one point for every three pixels of radius: 12 units at 2 pixels per unit gives 24 / 3 =
  // 8 points per corner.
  int k = std::clamp(static_cast<int>(std::lround(radius * px / 3)), 2, 12);
  // A square corner needs only one point, and more would produce zero-length edges.
  if (radius <= 0) k = 1;
  // Scratch buffers reused across images; the UI runs on one thread.
  static std::vector<Vec2> outer, inner, grown;
  static std::vector<UiMeshVertex> poly;
  RoundedContour(r, radius, k, outer);
  // Taking the border off the radius keeps the ring evenly thick round the corner, and sharing k
  // lets inner[i] pair with outer[i].
  RoundedContour(fillRect, std::max(radius - borderWidth_, 0.0f), k, inner);
  const int n = static_cast<int>(outer.size());

  poly.clear();
  for (const Vec2& p : inner) poly.push_back(fillVertex(p));
  mesh.AddPolygon(poly);

  // The border and feather use the white block's uv, so the atlas has to replace the picture's
  // texture before they are added.
  mesh.UseAtlas();
  if (borderWidth_ > 0) {
    for (int i = 0; i < n; ++i) {
      // Wraps at the end so that the last quad closes the ring.
      int j = (i + 1) % n;
      UiMeshVertex q[4] = {{outer[i], white, borderColor_}, {outer[j], white, borderColor_},
                           {inner[j], white, borderColor_}, {inner[i], white, borderColor_}};
      mesh.AddPolygon(q);
    }
  }
  // A one-pixel feather outside the edge so rounded corners do not look jagged.
  if (radius > 0 && (!picture || borderWidth_ > 0)) {
    // One screen pixel expressed in the rect's units.
    const float feather = 1.0f / px;
    auto edgeColor = [&](Vec2 p) { return borderWidth_ > 0 ? borderColor_ : fillVertex(p).color; };
    grown.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      Vec2 prev = outer[(i + n - 1) % n], next = outer[(i + 1) % n];
      Vec2 e1 = outer[i] - prev, e2 = next - outer[i];
      // The contour runs counter-clockwise, so (y, -x) of an edge points outwards: the bottom edge
      // runs along +x and its normal points down.
      Vec2 n1{e1.y, -e1.x}, n2{e2.y, -e2.x};
      float l1 = n1.Length(), l2 = n2.Length();
      // Points coincide where two arcs meet, as when the radius is half a side. A zero-length edge
      // then borrows its neighbour's normal instead of dividing by zero.
      n1 = l1 > 0 ? n1 / l1 : n2 / std::max(l2, 1e-6f);
      n2 = l2 > 0 ? n2 / l2 : n1;
      Vec2 nm = n1 + n2;
      float lm = nm.Length();
      nm = lm > 1e-6f ? nm / lm : n1;
      // Dividing by this cosine keeps the grown edge a full pixel away from both sides: at a right
      // angle it is 0.707, so the point moves 1.41 pixels. The floor of 0.25 limits a sharp spike
      // to four pixels.
      float cosHalf = std::max(nm.x * n1.x + nm.y * n1.y, 0.25f);
      grown[i] = outer[i] + nm * (feather / cosHalf);
    }
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      Color ci = edgeColor(outer[i]), cj = edgeColor(outer[j]);
      Color ti = ci, tj = cj;
      // The outer side keeps the edge's colour and drops only its alpha, so the fade brings in no
      // other tint.
      ti.a = 0;
      tj.a = 0;
      UiMeshVertex q[4] = {{outer[i], white, ci}, {grown[i], white, ti}, {grown[j], white, tj}, {outer[j], white, cj}};
      mesh.AddPolygon(q);
    }
  }
}

// --- RawImage ---

void RawImage::Populate(UiMesh& mesh) const {
  auto* rt = GetRectTransform();
  if (!rt) return;
  pc::Rect r = rt->GetRect();
  if (r.width <= 0 || r.height <= 0 || color_.a <= 0) return;
  // A render texture wins over a plain texture when both are set, and with neither the rect is
  // filled with the colour alone.
  if (renderTexture_) {
    mesh.UseRenderTexture(renderTexture_.get());
    mesh.AddQuad(r, uvRect_, color_);
  } else if (texture_) {
    mesh.UseTexture(texture_.get());
    mesh.AddQuad(r, uvRect_, color_);
  } else {
    mesh.AddSolidQuad(r, color_);
  }
}

}  // namespace pc
