#pragma once
// Text labels: a run of text laid out in a rect, with outline, shadow and
// simple rich text (bold, colour, links).
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui_graphics.h"

namespace pc {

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

}  // namespace pc
