#pragma once
// The UI toolkit: a retained tree of rectangles on scene objects, drawn over
// the 3D scene and hit by the pointer.
//
// Rules of use:
// - A UI object is a scene object with a RectTransform, on layer "UI"
//   (Layers::kUI; RectTransform sets it). Build them with CreateCanvas and
//   CreateUiObject, then add graphics (Image, RawImage, Text) and controls
//   (Button, Slider, Toggle) as components.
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
// - Rays stop on graphics with RaycastTarget() set: images by default, text
//   labels only when asked (so a label over a tap panel does not hide it).
// - Pointer events (down, up, click, drag) go to the first PointerHandler on
//   the front-most hit object or its parents. A click is a down and an up on
//   the same handler. They are delivered in step 4, after components' Update.
// - The Ui system (class Ui) joins the frame loop: in Update (step 4) it lays
//   out, raycasts the pointer and delivers events; in Render (step 5) it
//   builds the draw list and submits it to the renderer. Register it before
//   the renderer. Headless, everything but the drawing works the same.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace pc {

class Canvas;
class CanvasGroup;
class UiMesh;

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

/// A UI listener list (`onClick.AddListener([&] { ... })`): the general
/// Event, so buttons, sliders and game events share one behaviour.
template <class... Args>
using UiEvent = Event<Args...>;

/// A picture for an Image: a region of a texture.
struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect uv{0, 0, 1, 1};        ///< region of the texture, uv units (0,0 bottom left)
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  /// The whole texture, pivot at its centre, 100 pixels per unit. Null texture = no picture.
  static Sprite FromTexture(std::shared_ptr<Texture> texture) { return {std::move(texture)}; }
  explicit operator bool() const { return texture != nullptr; }
  /// Size of the region in texture pixels (0 without a texture).
  Vec2 PixelSize() const;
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

// --- Graphics ---

/// Something drawn in a rect: Image, RawImage, Text.
class Graphic : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  /// Alpha of the colour alone (fades).
  float Alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  /// Whether rays stop on this graphic.
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }
  /// A multiplier on the colour owned by controls (a button's pressed tint),
  /// separate so that game code setting the colour does not fight it.
  Color Tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  RectTransform* GetRectTransform() const;

  /// Appends this graphic's triangles. Engine-internal.
  virtual void Populate(UiMesh& mesh) const = 0;
  /// Whether a point (this rect's own space) hits the graphic; the rect by default.
  virtual bool HitTest(Vec2 local) const;

 protected:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
};

/// A rectangle: solid, rounded with a border, a gradient, or a picture; may be
/// filled partly along one axis (bars, masks).
class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Filled = 1 };
  enum class FillMethod { Horizontal = 0, Vertical = 1 };
  /// Vertical: `GetColor()` at the top, `GradientColor()` at the bottom.
  /// Horizontal: colour at the left, gradient colour at the right.
  enum class Gradient { None = 0, Vertical = 1, Horizontal = 2 };

  struct Def {
    Color color = Color::White();
    float cornerRadius = 0;     ///< canvas units; clamped to half the short side
    float borderWidth = 0;      ///< canvas units, drawn inside the rect
    Color borderColor = Color::Black();
    Gradient gradient = Gradient::None;
    Color gradientColor = Color::Black();
    Sprite sprite{};
    bool preserveAspect = false;  ///< letterbox the sprite in the rect
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;         ///< 0 fills from the left/bottom, 1 from the right/top
    float fillAmount = 1;       ///< 0..1, Filled only
    bool raycastTarget = true;
  };

  Image() = default;
  explicit Image(const Def& def);

  const Sprite& GetSprite() const { return sprite_; }
  void SetSprite(Sprite s) { sprite_ = std::move(s); }
  float CornerRadius() const { return cornerRadius_; }
  void SetCornerRadius(float r) { cornerRadius_ = r; }
  float BorderWidth() const { return borderWidth_; }
  Color BorderColor() const { return borderColor_; }
  void SetBorder(float width, Color color) { borderWidth_ = width; borderColor_ = color; }
  Gradient GetGradient() const { return gradient_; }
  Color GradientColor() const { return gradientColor_; }
  void SetGradient(Gradient g, Color other) { gradient_ = g; gradientColor_ = other; }
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v) { preserveAspect_ = v; }
  Type GetType() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o; }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = math::Clamp01(f); }
  /// Sets the rect's size to the sprite's pixels (at 100 pixels per unit = 1:1).
  void SetNativeSize();

  void Populate(UiMesh& mesh) const override;

 private:
  Sprite sprite_{};
  float cornerRadius_ = 0, borderWidth_ = 0;
  Color borderColor_ = Color::Black();
  Gradient gradient_ = Gradient::None;
  Color gradientColor_ = Color::Black();
  bool preserveAspect_ = false;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
};

/// Shows a render texture (a camera's picture) or a texture as it is.
class RawImage : public Graphic {
 public:
  RawImage() = default;
  explicit RawImage(std::shared_ptr<RenderTexture> rt) : renderTexture_(std::move(rt)) {}
  explicit RawImage(std::shared_ptr<Texture> t) : texture_(std::move(t)) {}

  const std::shared_ptr<RenderTexture>& GetRenderTexture() const { return renderTexture_; }
  /// Replaces any texture.
  void SetRenderTexture(std::shared_ptr<RenderTexture> rt) { renderTexture_ = std::move(rt); texture_.reset(); }
  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  /// Replaces any render texture.
  void SetTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); renderTexture_.reset(); }
  /// Part of the picture shown, uv units.
  Rect UvRect() const { return uvRect_; }
  void SetUvRect(Rect r) { uvRect_ = r; }

  void Populate(UiMesh& mesh) const override;

 private:
  std::shared_ptr<RenderTexture> renderTexture_;
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

// --- Text ---

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

/// A run of text laid out in the rect. Rich text (on by default) knows
/// <b>..</b>, <color=#RRGGBB>..</color> (or #RRGGBBAA) and <link="id">..</link>;
/// anything else stays as written. Fonts: DejaVu Sans (regular and bold),
/// found at run time; without any font file text still measures (with plain
/// fixed advances) but draws nothing.
class Text : public Graphic {
 public:
  struct Def {
    std::string text;
    float fontSize = 48;        ///< canvas units, em height
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = true;           ///< base face; <b> turns bold on inside regular text
    bool wrap = true;           ///< wrap at the rect's width; false = one line per '\n'
    bool richText = true;
    float lineSpacing = 1;      ///< multiple of the font's line height
    bool outline = false;
    Color outlineColor = Color::Black();
    float outlineWidth = 4;     ///< canvas units
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.6f};
    Vec2 shadowOffset{4, -4};   ///< canvas units
    bool raycastTarget = false; ///< labels let taps through unless told

    /// A head-up display label: bold, outlined and shadowed so that it reads
    /// over any arena.
    static Def Hud(std::string text, float fontSize = 48, Color color = Color::White()) {
      return {.text = std::move(text), .fontSize = fontSize, .color = color, .outline = true, .outlineWidth = 5,
              .shadow = true};
    }
  };

  /// One link's area, in this rect's own space (one box per line it spans).
  struct LinkInfo {
    std::string id;
    std::vector<pc::Rect> boxes;
  };

  Text();
  explicit Text(const Def& def);
  ~Text() override;

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  bool Bold() const { return bold_; }
  void SetBold(bool b);
  bool Wrap() const { return wrap_; }
  void SetWrap(bool w);
  bool RichText() const { return richText_; }
  void SetRichText(bool r);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  bool Outline() const { return outline_; }
  Color OutlineColor() const { return outlineColor_; }
  float OutlineWidth() const { return outlineWidth_; }
  void SetOutline(bool on, Color color = Color::Black(), float width = 4);
  bool Shadow() const { return shadow_; }
  Color ShadowColor() const { return shadowColor_; }
  Vec2 ShadowOffset() const { return shadowOffset_; }
  void SetShadow(bool on, Color color = Color{0, 0, 0, 0.6f}, Vec2 offset = {4, -4});

  /// The text without markup.
  std::string PlainText() const;
  /// Size the text takes, canvas units, wrapped at the current rect width
  /// when wrapping is on.
  Vec2 PreferredSize() const;
  /// Lines after wrapping.
  int LineCount() const;
  /// Links with their areas, in order of appearance.
  std::vector<LinkInfo> Links() const;
  /// Id of the link under a screen point, or empty when there is none.
  std::string FindLinkAt(Vec2 screen) const;

  void Populate(UiMesh& mesh) const override;

  struct Layout;  ///< engine-internal cached layout
  const Layout& GetLayout() const;

 private:
  std::string text_;
  float fontSize_ = 48;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  bool bold_ = true, wrap_ = true, richText_ = true;
  float lineSpacing_ = 1;
  bool outline_ = false;
  Color outlineColor_ = Color::Black();
  float outlineWidth_ = 4;
  bool shadow_ = false;
  Color shadowColor_{0, 0, 0, 0.6f};
  Vec2 shadowOffset_{4, -4};
  mutable std::unique_ptr<Layout> layout_;
  mutable bool layoutDirty_ = true;
  mutable float layoutWidth_ = -1;
  void Invalidate() { layoutDirty_ = true; }
};

// --- Pointer events ---

/// One pointer event. Positions are screen pixels, origin bottom left.
struct PointerEvent {
  Vec2 position{};
  Vec2 pressPosition{};         ///< where the pointer went down
  Ref<SceneObject> hitObject;   ///< front-most UI object under the pointer (may be null on up)
};

/// Implement on a component to receive pointer events: the front-most hit
/// object, or its nearest parent with a handler, gets them.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  /// Down and up on this same handler.
  virtual void OnPointerClick(const PointerEvent&) {}
  /// Pointer moved while held, after a down on this handler.
  virtual void OnPointerDrag(const PointerEvent&) {}
};

// --- Controls ---

/// A clickable control. Tints its target graphic (the Image on the same
/// object unless set) and shrinks a little while held.
class Button : public Component, public PointerHandler {
 public:
  struct Colors {
    Color normal = Color::White();
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.6f, 0.6f, 0.6f, 0.5f};
  };

  UiEvent<> onClick;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  /// Own flag and every canvas group above allow it, and it is active.
  bool IsInteractable() const;
  const Colors& GetColors() const { return colors_; }
  void SetColors(const Colors& c) { colors_ = c; }
  /// Visual scale while held (0.92 by default; 1 = none). Rays ignore it.
  float PressScale() const { return pressScale_; }
  void SetPressScale(float s) { pressScale_ = s; }
  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* g) { target_ = g ? g->RefAs<Graphic>() : Ref<Graphic>{}; }
  bool IsPressed() const { return pressed_; }
  /// Current drawing scale about the pivot (eases towards PressScale while held).
  float VisualScale() const { return visualScale_; }
  /// Raises onClick as a tap would (when interactable). Returns whether it did.
  bool Click();

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;
  void Update() override;
  void OnDisable() override;

 private:
  Colors colors_{};
  bool interactable_ = true;
  bool pressed_ = false;
  float pressScale_ = 0.92f;
  float visualScale_ = 1;
  Ref<Graphic> target_;
  void ApplyVisuals(float dt);
};

/// A value between min and max shown by a fill rect (and an optional handle)
/// whose anchors follow the value. Drag to change it while interactable.
class Slider : public Component, public PointerHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  UiEvent<float> onValueChanged;

  float MinValue() const { return min_; }
  void SetMinValue(float v);
  float MaxValue() const { return max_; }
  void SetMaxValue(float v);
  float Value() const { return value_; }
  /// Clamped to min..max (rounded with WholeNumbers); raises onValueChanged when it changes.
  void SetValue(float v);
  /// Same without the event.
  void SetValueWithoutNotify(float v);
  /// 0..1 position of the value between min and max (0 when min == max).
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool w);
  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction d) { direction_ = d; UpdateVisuals(); }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }

  /// The rect stretched from the start to the value (its anchors are set).
  void SetFillRect(RectTransform* fill);
  RectTransform* FillRect() const { return fill_.Get(); }
  /// Placed at the value inside its parent (its anchors are set).
  void SetHandleRect(RectTransform* handle);
  RectTransform* HandleRect() const { return handle_.Get(); }

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerDrag(const PointerEvent&) override;
  void Awake() override;

 private:
  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false, interactable_ = true;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fill_, handle_;
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void DragTo(Vec2 screen);
};

/// An on/off switch: clicking flips it; its graphic (a checkmark) shows when on.
class Toggle : public Component, public PointerHandler {
 public:
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return on_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  /// Shown when on, hidden when off.
  void SetGraphic(Graphic* g);

  void OnPointerClick(const PointerEvent&) override;

 private:
  bool on_ = false, interactable_ = true;
  Ref<Graphic> graphic_;
  void Refresh();
};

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
/// The graphic's colour alpha goes to `to`.
Tween TweenFade(Graphic& graphic, float to, float seconds);
/// The graphic's colour goes to `to`.
Tween TweenColor(Graphic& graphic, Color to, float seconds);
/// The slider's value goes to `to` (raising onValueChanged as it moves).
Tween TweenValue(Slider& slider, float to, float seconds);

// --- The UI system ---

/// One raycast hit.
struct UiHit {
  SceneObject* object = nullptr;
  Graphic* graphic = nullptr;
  Vec2 screenPosition{};
};

/// Counters of the last built draw list.
struct UiStats {
  int graphics = 0;     ///< graphics drawn
  int drawCalls = 0;    ///< commands in the list
  int vertices = 0;
  int triangles = 0;
};

/// The UI as a service (services().ui) and a frame-loop system.
class Ui : public System {
 public:
  explicit Ui(World& world);
  ~Ui() override;
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  World& world() const { return *world_; }

  // --- Raycasts ---
  /// Every graphic under a screen point that takes rays, front-most first:
  /// active, enabled, raycastTarget, inside every RectMask above, and no
  /// canvas group above with blocksRaycasts off.
  std::vector<UiHit> RaycastAll(Vec2 screen) const;
  /// RaycastAll at the pointer's position.
  std::vector<UiHit> RaycastPointer() const;
  /// Some hit under the pointer is on layer "UI".
  bool IsPointerOverUi() const;
  /// The first hit on layer "UI" under a point / the pointer, or nullptr.
  SceneObject* ObjectAt(Vec2 screen) const;
  SceneObject* ObjectUnderPointer() const;

  // --- Finding ---
  /// First active UI object (with a RectTransform) of this name, or nullptr.
  SceneObject* FindUiObject(std::string_view name) const;
  /// Screen centre of the named UI object when a tap there would reach it:
  /// active, its canvas groups interactable, and it (or a child of it) is the
  /// front-most hit at its centre. nullopt otherwise.
  std::optional<Vec2> LocateClickable(std::string_view name) const;
  /// Installs LocateClickable as the automation "click" locator. The
  /// constructor does it; the newest Ui wins and clears it when destroyed.
  void RegisterAutomationLocator();

  // --- Coordinates ---
  /// A world point on the canvas as the meter places things: projected by
  /// `camera` to the viewport (vx, vy in 0..1), then
  /// (vx * W - W / 2, vy * H - H / 2) with W x H the size of `root`.
  static Vec2 WorldToCanvas(const Camera& camera, Vec3 world, const RectTransform& root);

  // --- Frame ---
  /// Fits canvases to the screen and brings every rect in line.
  void Layout();
  /// Builds the draw list of every active canvas into `out` (cleared first).
  void BuildDrawList(UiDrawList& out);
  /// The list built by the last Render (empty headless).
  const UiDrawList& DrawList() const { return list_; }
  const UiStats& LastStats() const { return stats_; }
  /// Delivers this frame's pointer edges from World::input() (Update calls it).
  void ProcessPointer();

  void Update(World&) override;
  void Render(World&) override;

 private:
  World* world_;
  UiDrawList list_;
  UiStats stats_{};
  Ref<SceneObject> pressObject_;   // handler object that got the down
  Vec2 pressPosition_{};
  Vec2 lastPointer_{};
  std::vector<Canvas*> SortedCanvases() const;
  void HandleDown(Vec2 pos);
  void HandleUp(Vec2 pos);
  void HandleDrag(Vec2 pos);
};

}  // namespace pc
