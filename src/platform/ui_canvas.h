#pragma once
// The UI toolkit's tree: rectangles on scene objects under a canvas scaled to
// the screen, canvas groups that fade and gate input for a subtree, and masks.
//
// Rules of use:
// - A UI object is a scene object with a RectTransform, on layer "UI"
//   (Layers::kUI; RectTransform sets it). Build them with CreateCanvas and
//   CreateUiObject, then add graphics (ui_graphics.h, ui_text.h) and controls
//   (ui_controls.h) as components.
// - Canvas units: a canvas is laid out at the 1080x1920 reference size scaled
//   to the window, matching width and height halfway:
//     scale = exp((ln(w / 1080) + ln(h / 1920)) / 2)
//   so the canvas measures (w / scale) x (h / scale) units. Sizes, anchored
//   positions and font sizes are in canvas units.
// - Transform convention: the canvas object's Transform sits at the screen's
//   centre (pixels) with a uniform scale of `scale`; every UI object's local
//   position is its pivot relative to its parent's pivot, in canvas units. So
//   transform().Position() of any UI object is its pivot in screen pixels
//   (origin bottom left, like the pointer), and tweening a UI object's local
//   position moves it in canvas units. RectTransform keeps the two in step:
//   AnchoredPosition() is LocalPosition() minus the anchor reference point;
//   moving the Transform moves the anchored position and vice versa.
// - Draw order is depth-first tree order: later siblings and children draw
//   over earlier ones. Canvases draw by SortOrder(), then creation order.
//   Raycasts report the same order reversed (front-most first).
//   A canvas inside another canvas is an ordinary node of its parent's tree.
// - Canvas groups multiply opacity down the tree; blocksRaycasts false hides
//   a subtree from rays; interactable false disables controls below (they
//   still stop rays, so a tap never falls through a visible popup). A
//   RectMask clips drawing and rays of its subtree to its rect.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace pc {

class Canvas;

// --- Small types ---

/// An axis-aligned rectangle: (x, y) is its bottom-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  constexpr Vec2 Min() const { return {x, y}; }
  constexpr Vec2 Max() const { return {x + width, y + height}; }
  constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vec2 Size() const { return {width, height}; }
  /// Edges included.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  static constexpr Rect MinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

// --- Rect transform ---

/// Where a UI object sits inside its parent's rectangle.
struct RectDef {
  Vec2 anchorMin{0.5f, 0.5f};   ///< 0..1 of the parent's rect
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};       ///< 0..1 of this rect
  Vec2 anchoredPosition{};      ///< canvas units from the anchor reference point
  Vec2 sizeDelta{100, 100};     ///< canvas units added to the anchors' span
};

/// The rectangle of a UI object. Size = parent size x (anchorMax - anchorMin)
/// + sizeDelta. See the file comment for how it maps onto the Transform.
class RectTransform : public Component {
 public:
  RectTransform() = default;
  explicit RectTransform(const RectDef& def);

  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  /// Keep the anchored position; the object moves if the anchors move.
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);

  /// Pivot offset from the anchor reference point, canvas units.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);

  /// Size in canvas units (for a canvas: the scaled screen).
  Vec2 Size() const;
  /// Sets sizeDelta so that Size() becomes `size` with the current anchors.
  void SetSize(Vec2 size);
  /// The rect in this object's own space: origin at the pivot, canvas units.
  Rect GetRect() const;
  /// Anchors 0..1, zero size delta and position: fills the parent.
  void Stretch();

  /// Corners in screen pixels: bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vec2 out[4]) const;
  /// Bounds of the corners in screen pixels.
  Rect ScreenRect() const;
  /// Pivot in screen pixels (the Transform's world position).
  Vec2 ScreenPosition() const;
  /// Screen pixels to this rect's own space (GetRect's); nullopt when the
  /// transform is degenerate (zero scale).
  std::optional<Vec2> ScreenToLocal(Vec2 screen) const;
  Vec2 LocalToScreen(Vec2 local) const;
  /// Whether the screen point lies on the rect (edges included).
  bool ContainsScreenPoint(Vec2 screen) const;

  /// The canvas this object belongs to (nearest Canvas upwards), or nullptr.
  Canvas* GetCanvas() const;
  /// Scale from canvas units to screen pixels at this object (its canvas's
  /// scale times the transforms' scales in between); 1 outside a canvas.
  float PixelsPerUnit() const;

  /// Brings the Transform in line with the anchors (after a parent resized).
  /// The Ui system calls this each frame; cheap when nothing changed.
  void SyncLayout();
  /// The same, for a tree walk that already holds the parent object's
  /// RectTransform (`parentRect`, nullptr when it has none): saves looking it up.
  void SyncLayout(const RectTransform* parentRect);

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class Canvas;
  Canvas* canvas_ = nullptr;  // set when a Canvas sits on the same object
  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  Vec2 initialPosition_{};
  // Anchor reference point (parent space) that the Transform was last placed
  // against; the anchored position is always LocalPosition - refPoint_.
  Vec2 refPoint_{};
  const Transform* placedParent_ = nullptr;  // parent refPoint_ was measured in
  bool placed_ = false;
  mutable Vec2 cachedSize_{};
  mutable uint64_t cachedEpoch_ = 0;
  mutable const Transform* cachedParent_ = nullptr;
  RectTransform* ParentRect() const;
  Vec2 ComputeRefPoint() const { return ComputeRefPoint(ParentRect()); }
  Vec2 ComputeRefPoint(const RectTransform* parentRect) const;
  void Place(Vec2 anchored) { Place(anchored, ParentRect()); }
  void Place(Vec2 anchored, const RectTransform* parentRect);
};

// --- Canvas ---

struct CanvasDef {
  Vec2 referenceResolution{1080, 1920};
  /// 0 matches width, 1 matches height; 0.5 is halfway (log-average).
  float matchWidthOrHeight = 0.5f;
  /// Canvases draw lowest first and are hit front (highest) first.
  int sortOrder = 0;
  /// False for a canvas of small widgets over the screens (a banner): it
  /// takes the pointer, but the keyboard's focus stays on the screen below.
  bool keyboardFocus = true;
};

/// Root of a UI tree, scaled to the screen. Needs a RectTransform on the same
/// object (CreateCanvas adds both).
class Canvas : public Component {
 public:
  Canvas() = default;
  explicit Canvas(const CanvasDef& def) : def_(def) {}

  /// Canvas scale for a `width` x `height` pixel screen; 1 for a zero size.
  static float ScaleFor(int width, int height, const CanvasDef& def = {});

  const CanvasDef& Def() const { return def_; }
  int SortOrder() const { return def_.sortOrder; }
  void SetSortOrder(int order) { def_.sortOrder = order; }
  /// Current scale (screen pixels per canvas unit).
  float ScaleFactor() const { return scale_; }
  /// Size in canvas units.
  Vec2 Size() const { return size_; }

  /// Fits the canvas to a screen; the Ui system does this every frame from
  /// World::screen(). Returns true when the size or scale changed.
  bool FitToScreen(int width, int height);
  /// Screen pixels to canvas units measured from the canvas's bottom left.
  Vec2 ScreenToCanvas(Vec2 screen) const { return screen / scale_; }
  Vec2 CanvasToScreen(Vec2 canvas) const { return canvas * scale_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  CanvasDef def_{};
  float scale_ = 1;
  Vec2 size_{1080, 1920};
  int screenW_ = 0, screenH_ = 0;
};

// --- Canvas group ---

/// Opacity and input switches for a whole subtree.
class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = math::Clamp01(a); }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }

  /// Product of the alphas of every enabled group on `object` and above.
  static float EffectiveAlpha(const SceneObject& object);
  /// False when any enabled group on `object` or above is non-interactable.
  static bool AllowsInteraction(const SceneObject& object);
  /// False when any enabled group on `object` or above stops blocking rays.
  static bool AllowsRaycasts(const SceneObject& object);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

/// Clips the drawing and the raycasts of everything below to this rect
/// (its screen bounds).
class RectMask : public Component {};

// --- Building ---

/// A new active UI object (layer "UI") with a RectTransform under `parent`
/// (a canvas or any UI object; nullptr = scene root).
RectTransform& CreateUiObject(World& world, std::string name, Transform* parent, const RectDef& def = {});
/// A new canvas at the scene root, already fitted to World::screen().
Canvas& CreateCanvas(World& world, std::string name, const CanvasDef& def = {});

// --- Tweens ---

/// The anchored position moves to `to` (canvas units) in `seconds`.
/// Ease and loops as TweenTo's; killed with the object.
Tween TweenAnchorPos(RectTransform& rect, Vec2 to, float seconds);
/// The group's alpha goes to `to`.
Tween TweenFade(CanvasGroup& group, float to, float seconds);

}  // namespace pc
