/*
 * Sizes and places UI rects against their parents, fits canvases to the screen and converts points
 * between screen and local space. A rect's size is worked out from its parent's size, its anchors
 * and its size delta, and is cached until the layout epoch or the parent changes; a canvas's rect
 * takes the canvas's size and ends that walk upwards. The position lives in the transform, with
 * the reference point it was placed against stored beside it, so that SyncLayout can move the rect
 * when that point shifts. Canvas groups are looked up from an object through its ancestors.
 */
#include <cmath>

#include "engine/ui/layout_epoch.h"
#include "platform/ui.h"

namespace pc {

namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// The x/y part of a local-to-screen matrix; UI trees stay flat, so z and any
// tilt out of the screen plane are ignored for hit tests.
struct Affine2 {
  float a, b, c, d, tx, ty;  // x axis (a, b), y axis (c, d), origin (tx, ty)
  explicit Affine2(const Mat4& m) : a(m.m[0]), b(m.m[1]), c(m.m[4]), d(m.m[5]), tx(m.m[12]), ty(m.m[13]) {}
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  std::optional<Vec2> Invert(Vec2 s) const {
    float det = a * d - b * c;
    // A rect scaled to zero has no inverse. Writing the test as a negated comparison also turns
    // away a NaN determinant.
    if (!(std::fabs(det) > 1e-12f)) return std::nullopt;
    float x = s.x - tx, y = s.y - ty;
    return Vec2{(d * x - c * y) / det, (-b * x + a * y) / det};
  }
};

}  // namespace

// The uv rect is a fraction of the texture: 0.25 x 0.5 of a 512 x 256 texture is 128 x 128 pixels.
Vec2 Sprite::PixelSize() const {
  if (!texture) return {};
  return {uv.width * static_cast<float>(texture->Width()), uv.height * static_cast<float>(texture->Height())};
}

// --- RectTransform ---

RectTransform::RectTransform(const RectDef& def)
    : anchorMin_(def.anchorMin), anchorMax_(def.anchorMax), pivot_(def.pivot), sizeDelta_(def.sizeDelta),
      initialPosition_(def.anchoredPosition) {}

void RectTransform::Awake() {
  gameObject().SetLayer(Layers::kUI);
  // A setter may have placed the rect already, and the initial position must not overwrite that. A
  // canvas's rect is positioned by FitToScreen instead.
  if (!placed_ && !canvas_) Place(initialPosition_);
}

void RectTransform::OnDestroy() { ui_detail::BumpLayoutEpoch(); }

RectTransform* RectTransform::ParentRect() const {
  Transform* parent = transform().Parent();
  return parent ? parent->object().GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::Size() const {
  if (canvas_) return canvas_->Size();
  const Transform* parent = transform().Parent();
  // The parent is compared too, so a rect moved under another parent is measured again even at the
  // same epoch.
  if (cachedEpoch_ == ui_detail::LayoutEpoch() && cachedParent_ == parent) return cachedSize_;
  RectTransform* pr = ParentRect();
  Vec2 ps = pr ? pr->Size() : Vec2{};
  // In an 800 x 600 parent, anchors (0, 0) to (1, 0) with a size delta of (-20, 50) give 780 x 50.
  // Without a parent rect the size is the delta alone.
  cachedSize_ = Mul(ps, anchorMax_ - anchorMin_) + sizeDelta_;
  cachedEpoch_ = ui_detail::LayoutEpoch();
  cachedParent_ = parent;
  return cachedSize_;
}

// The point in the parent's local space from which the anchored position is measured. For an 800 x
// 600 parent with a centred pivot, the minimum corner is (-400, -300), and anchors both at (1, 1)
// give (400, 300). Between spread anchors, the rect's own pivot picks the point.
Vec2 RectTransform::ComputeRefPoint(const RectTransform* pr) const {
  if (!pr) return {};
  Vec2 ps = pr->Size();
  Vec2 parentMin = Mul(pr->pivot_ * -1.0f, ps);
  Vec2 a = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
  return parentMin + Mul(ps, a);
}

void RectTransform::Place(Vec2 anchored, const RectTransform* parentRect) {
  Vec2 ref = ComputeRefPoint(parentRect);
  Vec3 lp = transform().LocalPosition();
  Vec3 want{ref.x + anchored.x, ref.y + anchored.y, lp.z};
  // An unchanged position is not written, so repeated layout passes leave the transform alone.
  if (!(want == lp)) transform().SetLocalPosition(want);
  // The reference point and parent are recorded together with the position; AnchoredPosition and
  // SyncLayout subtract this point later and rely on the three agreeing.
  refPoint_ = ref;
  placedParent_ = transform().Parent();
  placed_ = true;
}

void RectTransform::SyncLayout() {
  if (canvas_) return;
  SyncLayout(ParentRect());
}

void RectTransform::SyncLayout(const RectTransform* parentRect) {
  if (canvas_) return;
  if (!placed_) {
    Place(initialPosition_, parentRect);
    return;
  }
  Vec2 ref = ComputeRefPoint(parentRect);
  if (transform().Parent() != placedParent_) {
    // Re-parented: the transform already says where it is (SetParent kept or
    // reset it); only the reference point is new.
    refPoint_ = ref;
    placedParent_ = transform().Parent();
    return;
  }
  // The offset from the old point is carried over to the new one. If the point moves from (400,
  // 300) to (500, 300), a rect at (380, 280) keeps its offset of (-20, -20) and lands on (480,
  // 280).
  if (!(ref == refPoint_)) Place(transform().LocalPosition().xy() - refPoint_, parentRect);
}

Vec2 RectTransform::AnchoredPosition() const {
  if (!placed_) return initialPosition_;
  // The stored point belongs to the former parent, so it is worked out afresh until the next
  // SyncLayout or Place.
  if (transform().Parent() != placedParent_) return transform().LocalPosition().xy() - ComputeRefPoint();
  return transform().LocalPosition().xy() - refPoint_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  if (canvas_) return;  // a canvas sits where the screen puts it
  Place(p);
}

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  // Read before the anchors change, because for a freshly re-parented rect the value is computed
  // from them. Placing it again below keeps the offset, so the rect itself moves with its anchors.
  Vec2 a = AnchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  ui_detail::BumpLayoutEpoch();
  if (!canvas_) Place(a);
}

void RectTransform::SetPivot(Vec2 v) {
  Vec2 a = AnchoredPosition();
  pivot_ = v;
  ui_detail::BumpLayoutEpoch();  // children's reference points move with it
  if (!canvas_) Place(a);
}

void RectTransform::SetSizeDelta(Vec2 v) {
  // An equal value must not move the epoch, as that would cause a new layout for nothing. No Place
  // is needed either: the reference point does not depend on the rect's own size.
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  ui_detail::BumpLayoutEpoch();
}

void RectTransform::SetSize(Vec2 size) {
  RectTransform* pr = ParentRect();
  Vec2 ps = pr ? pr->Size() : Vec2{};
  // Solves Size() for the delta: a width of 300 under an 800-wide parent with anchors 0 to 1 needs
  // -500. The size follows the parent again once that is resized.
  SetSizeDelta(size - Mul(ps, anchorMax_ - anchorMin_));
}

Rect RectTransform::GetRect() const {
  Vec2 s = Size();
  // The pivot is the local origin, so a 100 x 40 rect with pivot (0.5, 0) starts at (-50, 0).
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::Stretch() {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {};
  ui_detail::BumpLayoutEpoch();
  // With no offset and no size delta the rect covers its parent exactly, whatever its pivot.
  if (!canvas_) Place({});
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
  Affine2 m(transform().LocalToWorld());
  Rect r = GetRect();
  // The order is bottom left, top left, top right, bottom right, as seen in local space.
  out[0] = m.Apply({r.x, r.y});
  out[1] = m.Apply({r.x, r.y + r.height});
  out[2] = m.Apply({r.x + r.width, r.y + r.height});
  out[3] = m.Apply({r.x + r.width, r.y});
}

// The axis-aligned box round the four corners, so for a rotated rect it is larger than the rect
// itself.
Rect RectTransform::ScreenRect() const {
  Vec2 c[4];
  GetWorldCorners(c);
  Vec2 lo = c[0], hi = c[0];
  for (auto& p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect::MinMax(lo, hi);
}

// Canvases are placed and scaled in screen pixels, so the world position of the pivot is already a
// screen position.
Vec2 RectTransform::ScreenPosition() const { return transform().Position().xy(); }

std::optional<Vec2> RectTransform::ScreenToLocal(Vec2 screen) const {
  return Affine2(transform().LocalToWorld()).Invert(screen);
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const { return Affine2(transform().LocalToWorld()).Apply(local); }

// Testing in local space makes a rotated rect match its true shape and not its bounding box.
bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  auto local = ScreenToLocal(screen);
  return local && GetRect().Contains(*local);
}

Canvas* RectTransform::GetCanvas() const { return gameObject().GetComponentInParent<Canvas>(); }

float RectTransform::PixelsPerUnit() const {
  Mat4 m = transform().LocalToWorld();
  // The length of the local x axis on screen, which includes the scale of the canvas and every
  // ancestor; rotation does not affect it.
  return std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1]);
}

// --- Canvas ---

float Canvas::ScaleFor(int width, int height, const CanvasDef& def) {
  if (width <= 0 || height <= 0 || def.referenceResolution.x <= 0 || def.referenceResolution.y <= 0) return 1;
  // Blending logarithms treats doubling and halving alike. For a 1000 x 1000 reference on a 4000 x
  // 1000 screen at match 0.5, the logs 2 and 0 blend to 1 and the scale is 2, where a plain
  // average would give 2.5.
  float lw = std::log2(static_cast<float>(width) / def.referenceResolution.x);
  float lh = std::log2(static_cast<float>(height) / def.referenceResolution.y);
  return std::exp2(math::Lerp(lw, lh, math::Clamp01(def.matchWidthOrHeight)));
}

void Canvas::Awake() {
  auto* rect = GetComponent<RectTransform>();
  if (!rect) rect = &gameObject().AddComponent<RectTransform>();
  // Linked before the fit, so that Size() already answers with the canvas's size.
  rect->canvas_ = this;
  rect->pivot_ = {0.5f, 0.5f};
  gameObject().SetLayer(Layers::kUI);
  // FitToScreen never stores less than 1, so zeros make the first fit count as a change.
  screenW_ = screenH_ = 0;
  FitToScreen(world().screen().width, world().screen().height);
}

void Canvas::OnDestroy() {
  // Clears the link only if it is this canvas's own; left in place, it would dangle and Size()
  // would follow it.
  if (auto* rect = GetComponent<RectTransform>(); rect && rect->canvas_ == this) rect->canvas_ = nullptr;
  ui_detail::BumpLayoutEpoch();
}

bool Canvas::FitToScreen(int width, int height) {
  // A window with no area counts as one pixel, which keeps the size above zero.
  width = std::max(width, 1);
  height = std::max(height, 1);
  bool changed = width != screenW_ || height != screenH_;
  if (changed) {
    screenW_ = width;
    screenH_ = height;
    scale_ = ScaleFor(width, height, def_);
    // The size is in canvas units: 1920 pixels at scale 2 are 960 units wide.
    size_ = {static_cast<float>(width) / scale_, static_cast<float>(height) / scale_};
    ui_detail::BumpLayoutEpoch();
  }
  // Keep the transform in place even if game code moved it.
  Vec3 centre{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f, 0};
  if (!(transform().Position() == centre)) transform().SetPosition(centre);
  Vec3 s{scale_, scale_, scale_};
  if (!(transform().LocalScale() == s)) transform().SetLocalScale(s);
  // Reports a change of screen size only, not a transform that was put back.
  return changed;
}

// --- CanvasGroup ---

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
  // The object's own group counts as well, and alphas multiply: 0.5 inside 0.5 gives 0.25.
  // Disabled groups are passed over.
  float a = 1;
  for (const Transform* t = &object.transform(); t; t = t->Parent())
    if (auto* g = t->object().GetComponent<CanvasGroup>(); g && g->Enabled()) a *= g->alpha_;
  return a;
}

// One enabled group that refuses is enough, so a child group cannot turn interaction back on
// beneath it.
bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->Parent())
    if (auto* g = t->object().GetComponent<CanvasGroup>(); g && g->Enabled() && !g->interactable_) return false;
  return true;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->Parent())
    if (auto* g = t->object().GetComponent<CanvasGroup>(); g && g->Enabled() && !g->blocksRaycasts_) return false;
  return true;
}

// --- Building ---

RectTransform& CreateUiObject(World& world, std::string name, Transform* parent, const RectDef& def) {
  SceneObject& o = world.CreateObject(std::move(name), parent);
  o.SetLayer(Layers::kUI);
  return o.AddComponent<RectTransform>(def);
}

Canvas& CreateCanvas(World& world, std::string name, const CanvasDef& def) {
  SceneObject& o = world.CreateObject(std::move(name));
  o.SetLayer(Layers::kUI);
  // Canvas::Awake takes over the RectTransform it finds on the object and adds one only when there
  // is none.
  o.AddComponent<RectTransform>();
  return o.AddComponent<Canvas>(def);
}

}  // namespace pc
