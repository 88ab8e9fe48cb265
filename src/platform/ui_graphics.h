#pragma once
// What the UI draws: images (solid, rounded, bordered, gradient, pictures,
// filled bars) and raw images of textures and render textures. Text labels
// are graphics too (ui_text.h).
//
// Rules of use:
// - A graphic draws in the rect of the RectTransform on its object
//   (ui_canvas.h), in tree order, with its colour times the opacity of the
//   canvas groups above it.
// - Rays stop on graphics with RaycastTarget() set: images by default, text
//   labels only when asked (so a label over a tap panel does not hide it).
#include <memory>
#include <utility>

#include "platform/math.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui_canvas.h"

namespace pc {

class UiMesh;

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

// --- Tweens ---

/// The graphic's colour alpha goes to `to`.
Tween TweenFade(Graphic& graphic, float to, float seconds);
/// The graphic's colour goes to `to`.
Tween TweenColor(Graphic& graphic, Color to, float seconds);

}  // namespace pc
