// Text labels: markup, cached layout, link hit tests and glyph quads.
#include <algorithm>
#include <cmath>

#include "engine/ui/font_library.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_mesh.h"
#include "platform/ui.h"

namespace pc {

using ui_detail::FontLibrary;

// A default label lets taps through to whatever lies beneath it; the other constructor takes the
// choice from its def.
Text::Text() { raycastTarget_ = false; }

Text::Text(const Def& def)
    : text_(def.text), fontSize_(def.fontSize), alignment_(def.alignment), bold_(def.bold), wrap_(def.wrap),
      richText_(def.richText), lineSpacing_(def.lineSpacing), outline_(def.outline), outlineColor_(def.outlineColor),
      outlineWidth_(def.outlineWidth), shadow_(def.shadow), shadowColor_(def.shadowColor),
      shadowOffset_(def.shadowOffset) {
  color_ = def.color;
  raycastTarget_ = def.raycastTarget;
}

Text::~Text() = default;

void Text::SetText(std::string text) {
  // Setting the same text again keeps the cached layout, so callers may do it every frame. The
  // other layout setters follow the same pattern.
  if (text == text_) return;
  text_ = std::move(text);
  Invalidate();
}
void Text::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  Invalidate();
}
void Text::SetBold(bool b) {
  if (b == bold_) return;
  bold_ = b;
  Invalidate();
}
void Text::SetWrap(bool w) {
  if (w == wrap_) return;
  wrap_ = w;
  Invalidate();
}
void Text::SetRichText(bool r) {
  if (r == richText_) return;
  richText_ = r;
  Invalidate();
}
void Text::SetLineSpacing(float s) {
  if (s == lineSpacing_) return;
  lineSpacing_ = s;
  Invalidate();
}
// Outline and shadow only add quads in Populate and do not affect glyph positions, so neither
// setter invalidates the layout.
void Text::SetOutline(bool on, Color color, float width) {
  outline_ = on;
  outlineColor_ = color;
  outlineWidth_ = width;
}
void Text::SetShadow(bool on, Color color, Vec2 offset) {
  shadow_ = on;
  shadowColor_ = color;
  shadowOffset_ = offset;
}

const Text::Layout& Text::GetLayout() const {
  float width = 0;
  // Zero means no wrapping to LayoutText, so a wrapped label in a collapsed rect gets a tiny
  // positive width instead. Unwrapped text keeps 0 and is not laid out again when its rect is
  // resized.
  if (wrap_)
    if (auto* rt = GetRectTransform()) width = std::max(rt->GetRect().width, 1e-3f);
  if (!layout_ || layoutDirty_ || width != layoutWidth_) {
    auto parsed = ui_detail::ParseRichText(text_, richText_, bold_);
    // Replaces the former layout, so a reference returned earlier does not outlive this step.
    layout_ = std::make_unique<Layout>(
        ui_detail::LayoutText(parsed, {.fontSize = fontSize_, .maxWidth = width, .lineSpacing = lineSpacing_}));
    layoutDirty_ = false;
    layoutWidth_ = width;
  }
  return *layout_;
}

std::string Text::PlainText() const { return GetLayout().plain; }
Vec2 Text::PreferredSize() const { return {GetLayout().width, GetLayout().height}; }
int Text::LineCount() const { return static_cast<int>(GetLayout().lines.size()); }

namespace {

// Where a line's pen starts (x) and its baseline (y) in the rect's own space.
Vec2 LineOrigin(const Text::Layout& layout, const pc::Rect& r, TextAnchor a, int line) {
  // The anchors run row by row from the top left: value 5 is column 2, row 1, the right end of the
  // middle row.
  int col = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
  // The top of the whole text block. In a rect from y = -50 to 50 with text 40 high, it is 50, 20
  // or -10 for the top, middle and bottom rows.
  float top = row == 0 ? r.y + r.height : row == 1 ? r.y + r.height * 0.5f + layout.height * 0.5f : r.y + layout.height;
  const auto& l = layout.lines[static_cast<size_t>(line)];
  float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - l.width) * 0.5f : r.x + r.width - l.width;
  // Baselines are measured downwards from the top of the text, while y points up.
  return {x, top - l.baseline};
}

}  // namespace

std::vector<Text::LinkInfo> Text::Links() const {
  const Layout& layout = GetLayout();
  std::vector<LinkInfo> out(layout.linkIds.size());
  // Ids are filled in first, so a link without glyphs is still listed, with no boxes, and g.link
  // can index the result directly.
  for (size_t k = 0; k < out.size(); ++k) out[k].id = layout.linkIds[k];
  auto* rt = GetRectTransform();
  if (!rt || layout.lines.empty()) return out;
  pc::Rect r = rt->GetRect();
  int lastLink = -1, lastLine = -1;
  for (const auto& g : layout.glyphs) {
    if (g.link < 0) {
      // Plain text between two stretches ends the run, so the next linked glyph opens a new box.
      lastLink = -1;
      continue;
    }
    Vec2 o = LineOrigin(layout, r, alignment_, g.line);
    // Every box spans the full ascent and descent and not the glyph's shape: a baseline at 10 with
    // ascent 15 and descent -4 gives a box from 6 to 25.
    pc::Rect box{o.x + g.x, o.y + layout.descent, g.advance, layout.ascent - layout.descent};
    auto& boxes = out[static_cast<size_t>(g.link)].boxes;
    if (g.link == lastLink && g.line == lastLine && !boxes.empty()) {
      // Neighbouring glyphs of one link on one line share a box, which leaves no gaps to miss
      // between letters. A wrapped link gets a box for each line.
      auto& b = boxes.back();
      float right = std::max(b.x + b.width, box.x + box.width);
      b.x = std::min(b.x, box.x);
      b.width = right - b.x;
    } else {
      boxes.push_back(box);
    }
    lastLink = g.link;
    lastLine = g.line;
  }
  return out;
}

std::string Text::FindLinkAt(Vec2 screen) const {
  auto* rt = GetRectTransform();
  if (!rt) return {};
  // Link boxes are in local space. A transform that cannot be inverted yields no point and so no
  // link.
  auto local = rt->ScreenToLocal(screen);
  if (!local) return {};
  for (const auto& link : Links())
    for (const auto& b : link.boxes)
      if (b.Contains(*local)) return link.id;
  return {};
}

void Text::Populate(UiMesh& mesh) const {
  auto* rt = GetRectTransform();
  FontLibrary& fonts = FontLibrary::Get();
  // The label's alpha also scales the shadow and outline, so at zero there is nothing to draw at
  // all.
  if (!rt || !fonts.HasFont() || fontSize_ <= 0 || color_.a <= 0) return;
  const Layout& layout = GetLayout();
  if (layout.glyphs.empty()) return;
  const pc::Rect r = rt->GetRect();

  // Rasterise at the canvas's pixel size so text stays crisp at any window
  // size; transform scales (pulses, pop-ins) just stretch the quads.
  const float scale = mesh.CanvasScale() > 0 ? mesh.CanvasScale() : 1;
  // A font size of 24 at canvas scale 1.5 is rasterised at 36 pixels.
  const int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize_ * scale)), 1, 256);
  // Converts bitmap pixels back to units and absorbs the rounding and clamping above: size 300 at
  // scale 1 is rasterised at 256 and stretched by about 1.17.
  const float unitsPerPixel = fontSize_ / static_cast<float>(pixelSize);
  // An outline that is switched on is at least one pixel wide, even on a small canvas.
  const int outlinePx = outline_ ? std::max(1, static_cast<int>(std::lround(outlineWidth_ * scale))) : 0;

  std::vector<Vec2> origins(layout.lines.size());
  for (size_t l = 0; l < origins.size(); ++l) origins[l] = LineOrigin(layout, r, alignment_, static_cast<int>(l));

  mesh.UseAtlas();
  auto pass = [&](int dilate, Vec2 offset, const Color* flat) {
    for (const auto& g : layout.glyphs) {
      if (g.codepoint == ' ' || g.codepoint == '\t') continue;
      // The bitmap is good only until the next Glyph call, so its quad and uv are made before
      // moving on.
      auto bmp = fonts.Glyph(g.face, g.codepoint, pixelSize, dilate);
      if (bmp.empty) continue;
      Vec2 o = origins[static_cast<size_t>(g.line)] + offset;
      float w = static_cast<float>(bmp.width) * unitsPerPixel, h = static_cast<float>(bmp.height) * unitsPerPixel;
      float left = o.x + g.x + bmp.bearingX * unitsPerPixel;
      float top = o.y + bmp.bearingY * unitsPerPixel;
      // The shadow and outline passes give one flat colour that overrides markup; the last pass
      // lets a markup colour replace the label's.
      Color c = flat ? *flat : (g.hasColor ? g.color : color_);
      // Coloured words fade together with the rest of the label.
      if (!flat && g.hasColor) c.a *= color_.a;
      mesh.AddQuad({left, top - h, w, h}, fonts.Uv(bmp), c);
    }
  };
  // Passes run from back to front: shadow, outline, then the letters. The shadow is widened by the
  // outline's width so that it matches the outlined shape.
  if (shadow_) {
    Color c = shadowColor_;
    c.a *= color_.a;
    pass(outlinePx, shadowOffset_, &c);
  }
  if (outline_) {
    Color c = outlineColor_;
    c.a *= color_.a;
    pass(outlinePx, {}, &c);
  }
  pass(0, {}, nullptr);
}

}  // namespace pc
