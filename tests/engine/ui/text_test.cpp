// Rich-text markup, wrapping and measuring, and the link hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/font_library.h"
#include "engine/ui/text_layout.h"
#include "ui_fixture.h"

using namespace pc;
using pc::testing::UiFixture;
using pc::ui_detail::ParseRichText;

namespace {

std::string Plain(const ui_detail::ParsedText& p) {
  std::string s;
  for (auto& c : p.chars) s += c.codepoint < 0x80 ? static_cast<char>(c.codepoint) : '?';
  return s;
}

bool HaveFont() { return ui_detail::FontLibrary::Get().HasFont(); }

}  // namespace

TEST(RichText, MarkupSetsStyleAndUnknownTagsStayAsText) {
  struct Row {
    const char* in;
    const char* plain;
  };
  const Row rows[] = {
      {"plain", "plain"},
      {"<b>bold</b> not", "bold not"},
      {"<color=#FF0000>red</color>", "red"},
      {"<color=\"#00FF0080\">half</color>", "half"},
      {"<link=\"privacy\">policy</link>", "policy"},
      {"<link=terms>terms</link>", "terms"},
      {"a <i>b</i> <size=3>c", "a <i>b</i> <size=3>c"},   // not ours: shown as written
      {"<color=#XYZ>x</color>", "<color=#XYZ>x"},          // bad colour opens nothing; the close is harmless
      {"1 < 2 > 0", "1 < 2 > 0"},
      {"unclosed <b", "unclosed <b"},
      {"</b></link>stray closes", "stray closes"},
  };
  for (const auto& r : rows) EXPECT_EQ(Plain(ParseRichText(r.in, true, false)), r.plain) << r.in;
  // Without rich text every tag is text.
  EXPECT_EQ(Plain(ParseRichText("<b>x</b>", false, false)), "<b>x</b>");

  auto p = ParseRichText("a<b>b<color=#00FF00>c</color></b><link=\"id\">d</link>", true, false);
  ASSERT_EQ(p.chars.size(), 4u);
  EXPECT_FALSE(p.chars[0].bold);
  EXPECT_TRUE(p.chars[1].bold);
  EXPECT_FALSE(p.chars[1].hasColor);
  EXPECT_TRUE(p.chars[2].bold && p.chars[2].hasColor);
  EXPECT_EQ(p.chars[2].color, (Color{0, 1, 0, 1}));
  EXPECT_FALSE(p.chars[3].bold);
  EXPECT_EQ(p.chars[3].link, 0);
  EXPECT_EQ(p.linkIds, (std::vector<std::string>{"id"}));
}

TEST(RichText, DecodesUtf8AndReplacesBadBytes) {
  auto p = ParseRichText("\xC3\xA9\xE2\x82\xAC\xFFok", true, false);
  ASSERT_EQ(p.chars.size(), 5u);
  EXPECT_EQ(p.chars[0].codepoint, 0xE9u);
  EXPECT_EQ(p.chars[1].codepoint, 0x20ACu);
  EXPECT_EQ(p.chars[2].codepoint, 0xFFFDu);
  EXPECT_EQ(p.chars[3].codepoint, static_cast<uint32_t>('o'));
  auto cut = ParseRichText("\xE2\x82", true, false);  // truncated sequence
  EXPECT_EQ(cut.chars.front().codepoint, 0xFFFDu);
}

TEST(TextLayout, WrapsAtSpacesWithinTheWidthAndBreaksLongWords) {
  if (!HaveFont()) GTEST_SKIP() << "no TrueType font installed (fonts-dejavu-core)";
  using ui_detail::LayoutText;
  auto parsed = ParseRichText("TAP TO SLAP THE OPPONENT AND WIN", true, true);
  auto one = LayoutText(parsed, {.fontSize = 48});
  ASSERT_EQ(one.lines.size(), 1u);
  const float full = one.width;

  for (float width : {full * 0.75f, full * 0.5f, full * 0.3f}) {
    auto wrapped = LayoutText(parsed, {.fontSize = 48, .maxWidth = width});
    EXPECT_GT(wrapped.lines.size(), 1u) << width;
    for (auto& l : wrapped.lines) EXPECT_LE(l.width, width + 1e-3f) << width;
    // Every line starts with a letter: spaces at a wrap are dropped.
    int lastLine = -1;
    for (auto& g : wrapped.glyphs) {
      if (g.line != lastLine) {
        EXPECT_NE(g.codepoint, static_cast<uint32_t>(' '));
      }
      lastLine = g.line;
    }
    EXPECT_GT(wrapped.height, one.height);
  }

  auto word = LayoutText(ParseRichText("CHAMPIONSHIP", true, true), {.fontSize = 48, .maxWidth = 100});
  EXPECT_GT(word.lines.size(), 2u);  // one word wider than the line is cut, never lost
  EXPECT_EQ(word.glyphs.size(), 12u);

  auto breaks = LayoutText(ParseRichText("A\nB\n", true, true), {.fontSize = 48});
  EXPECT_EQ(breaks.lines.size(), 3u);
}

TEST(TextLayout, MeasuresScaleWithSizeAndShape) {
  if (!HaveFont()) GTEST_SKIP() << "no TrueType font installed (fonts-dejavu-core)";
  using ui_detail::LayoutText;
  auto w = [](const char* s, float size, bool bold = false) {
    return LayoutText(ParseRichText(s, true, bold), {.fontSize = size}).width;
  };
  EXPECT_GT(w("WWWW", 48), w("iiii", 48) * 2);
  EXPECT_NEAR(w("LEVEL 7", 96), 2 * w("LEVEL 7", 48), 0.5f);
  EXPECT_GT(w("LEVEL 7", 48, true), w("LEVEL 7", 48, false));
  EXPECT_NEAR(w("<b>LEVEL</b>", 48), w("LEVEL", 48, true), 1e-3f);
  auto l = LayoutText(ParseRichText("Ag", true, false), {.fontSize = 100});
  EXPECT_NEAR(l.height, l.ascent - l.descent, 1e-3f);
  EXPECT_GT(l.height, 100);  // ascent plus descent of DejaVu exceed the em
  EXPECT_LT(l.height, 130);
}

TEST_F(UiFixture, FindLinkAtTellsWhichLinkLiesUnderAPoint) {
  if (!HaveFont()) GTEST_SKIP() << "no TrueType font installed (fonts-dejavu-core)";
  auto& rect = CreateUiObject(world, "Policy", Root(), {.sizeDelta = {900, 400}});
  auto& text = rect.gameObject().AddComponent<Text>(Text::Def{
      .text = "Read our <link=\"https://example.org/privacy\">privacy policy</link> and "
              "<link=\"https://example.org/terms\">terms</link>.",
      .fontSize = 40});
  auto links = text.Links();
  ASSERT_EQ(links.size(), 2u);
  ASSERT_EQ(links[0].boxes.size(), 1u);
  EXPECT_EQ(links[0].id, "https://example.org/privacy");

  auto centreOf = [&](const Rect& b) { return rect.LocalToScreen(b.Center()); };
  EXPECT_EQ(text.FindLinkAt(centreOf(links[0].boxes[0])), "https://example.org/privacy");
  EXPECT_EQ(text.FindLinkAt(centreOf(links[1].boxes[0])), "https://example.org/terms");
  // The start of the line ("Read") is not a link; nor is a point above the text.
  Rect first = links[0].boxes[0];
  EXPECT_EQ(text.FindLinkAt(rect.LocalToScreen({first.x - 60, first.Center().y})), "");
  EXPECT_EQ(text.FindLinkAt(rect.LocalToScreen({first.Center().x, first.y + first.height + 20})), "");

  // Narrowed so the first link wraps: it gets a box per line, each one hits,
  // and the boxes move with the label (also in a smaller window).
  rect.SetSizeDelta({250, 400});
  links = text.Links();
  ASSERT_EQ(links[0].boxes.size(), 2u);
  Resize(540, 960);
  for (const Rect& b : links[0].boxes) EXPECT_EQ(text.FindLinkAt(centreOf(b)), "https://example.org/privacy");
  EXPECT_GT(text.LineCount(), 2);
}

TEST_F(UiFixture, TextMeasuresWithoutARendererAndFollowsItsRect) {
  if (!HaveFont()) GTEST_SKIP() << "no TrueType font installed (fonts-dejavu-core)";
  auto& rect = CreateUiObject(world, "Name", Root(), {.sizeDelta = {400, 100}});
  auto& text = rect.gameObject().AddComponent<Text>(Text::Def{.text = "CHAMPIONSHIP 3 ROUND 1", .fontSize = 48});
  int lines = text.LineCount();
  EXPECT_GE(lines, 2);
  text.SetWrap(false);
  EXPECT_EQ(text.LineCount(), 1);
  EXPECT_GT(text.PreferredSize().x, 400);
  text.SetWrap(true);
  rect.SetSizeDelta({2000, 100});
  EXPECT_EQ(text.LineCount(), 1);
  text.SetText("<color=#FFD700>+150</color>");
  EXPECT_EQ(text.PlainText(), "+150");
}

namespace {

/// The outline's grow, tap by tap over every pixel: what the atlas must hold.
std::vector<unsigned char> DilateByEveryTap(const std::vector<unsigned char>& cov, int w, int h, int r) {
  const int W = w + 2 * r, H = h + 2 * r;
  std::vector<unsigned char> out(static_cast<size_t>(W) * H, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      float best = 0;
      for (int dy = -r - 1; dy <= r + 1; ++dy)
        for (int dx = -r - 1; dx <= r + 1; ++dx) {
          float wgt = std::clamp(static_cast<float>(r) + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
          int sx = x - r + dx, sy = y - r + dy;
          if (wgt <= 0 || sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
          best = std::max(best, cov[static_cast<size_t>(sy) * w + sx] * wgt);
        }
      out[static_cast<size_t>(y) * W + x] = static_cast<unsigned char>(std::min(best, 255.0f));
    }
  return out;
}

}  // namespace

TEST(GlyphOutline, GrowsCoverageExactlyAsTryingEveryTap) {
  // A stroke with soft edges and a hole, a lone faint pixel in a corner, a
  // full block, scattered strengths: the skipped clear areas, the runs read
  // from the table and the early stops must not show.
  const int w = 23, h = 17;
  std::vector<unsigned char> stroke(static_cast<size_t>(w) * h, 0);
  for (int y = 2; y < 15; ++y)
    for (int x = 4; x < 9; ++x) stroke[static_cast<size_t>(y) * w + x] = static_cast<unsigned char>(x == 4 || x == 8 ? 90 : 255);
  stroke[7 * w + 6] = 0;
  stroke[static_cast<size_t>(h - 1) * w + (w - 1)] = 7;
  std::vector<unsigned char> block(static_cast<size_t>(w) * h, 255);
  std::vector<unsigned char> speckle(static_cast<size_t>(w) * h, 0);  // scattered strengths, half clear
  uint32_t seed = 12345;
  for (auto& c : speckle) {
    seed = seed * 1664525u + 1013904223u;
    c = (seed >> 24) & 1 ? static_cast<unsigned char>(seed >> 16) : 0;
  }
  for (const auto* cov : {&stroke, &block, &speckle})
    for (int r : {1, 2, 5, 16})
      EXPECT_EQ(ui_detail::DilateCoverage(*cov, w, h, r), DilateByEveryTap(*cov, w, h, r)) << "radius " << r;
  EXPECT_EQ(ui_detail::DilateCoverage({}, w, h, 3), std::vector<unsigned char>(static_cast<size_t>(w + 6) * (h + 6), 0));
}
