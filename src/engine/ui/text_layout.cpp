/*
 * Turns a label's UTF-8 text and its simple markup into lines of positioned glyphs. ParseRichText
 * removes the tags it recognises and gives one styled character per code point, with links held as
 * indices into a list of ids. LayoutText then walks those characters with the metrics from
 * FontLibrary, breaking at newlines and, when a width is set, at spaces. Glyph x values start at 0
 * on each line and baselines are measured down from the top of the text, so alignment is left to
 * whoever draws it.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/ui/font_library.h"

namespace pc::ui_detail {

namespace {

// Decodes one UTF-8 sequence at text[i], advancing i; U+FFFD for a bad one.
uint32_t DecodeUtf8(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = byte(i);
  // The leading bits of the first byte give the number of bytes that follow: 110 means one, 1110
  // two and 11110 three. A stray continuation byte matches none of them.
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
      // Only the first byte is skipped, so a good character after a broken sequence survives: C3
      // 41 gives U+FFFD and then 'A'.
      ++i;
      return 0xFFFD;
    }
    // Each following byte adds six bits: C3 A9 starts as 3 and becomes E9.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += 1 + extra;
  return cp;
}

bool ParseHexColor(std::string_view v, Color& out) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  // After any quotes are removed, only #RRGGBB and #RRGGBBAA pass. On failure the output is left
  // untouched.
  if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
  // Checked beforehand because strtoul would quietly stop at a bad digit.
  for (size_t k = 1; k < v.size(); ++k)
    if (!std::isxdigit(static_cast<unsigned char>(v[k]))) return false;
  auto hex = [&](size_t at) { return static_cast<float>(std::strtoul(std::string(v.substr(at, 2)).c_str(), nullptr, 16)) / 255.0f; };
  // #FF8000 gives 1, 0.502 and 0, with alpha 1 as none was written.
  out = {hex(1), hex(3), hex(5), v.size() == 9 ? hex(7) : 1.0f};
  return true;
}

std::string_view Unquote(std::string_view v) {
  // Only a matching pair is removed, and the length test keeps a lone quote from counting as both
  // ends.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

ParsedText ParseRichText(std::string_view text, bool rich, bool baseBold) {
  ParsedText out;
  // A depth rather than a flag, so nested bold tags end at the outermost one. Surplus closing tags
  // are ignored.
  int boldDepth = 0;
  // Colours and links are stacks: closing an inner tag brings back the outer one.
  std::vector<Color> colors;
  std::vector<int> links;
  size_t i = 0;
  while (i < text.size()) {
    if (rich && text[i] == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        Color c;
        if (tag == "b") {
          ++boldDepth;
        } else if (tag == "/b") {
          boldDepth = std::max(boldDepth - 1, 0);
        } else if (tag.starts_with("color=") && ParseHexColor(tag.substr(6), c)) {
          colors.push_back(c);
        } else if (tag == "/color") {
          if (!colors.empty()) colors.pop_back();
        } else if (tag.starts_with("link=")) {
          // Every opening tag gets its own entry, so two links with the same id stay separate, as
          // indices 0 and 1.
          out.linkIds.emplace_back(Unquote(tag.substr(5)));
          links.push_back(static_cast<int>(out.linkIds.size()) - 1);
        } else if (tag == "/link") {
          if (!links.empty()) links.pop_back();
        } else {
          // Unknown tags, like a '<' with no '>' after it, are kept as ordinary text.
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    StyledChar ch;
    ch.codepoint = DecodeUtf8(text, i);
    ch.bold = baseBold || boldDepth > 0;
    if (!colors.empty()) {
      ch.hasColor = true;
      ch.color = colors.back();
    }
    ch.link = links.empty() ? -1 : links.back();
    out.chars.push_back(ch);
  }
  return out;
}

namespace {

void AppendUtf8(std::string& s, uint32_t cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A no-break space is not counted, so lines do not break there.
bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

}  // namespace

}  // namespace pc::ui_detail

namespace pc {

Text::Layout ui_detail::LayoutText(const ParsedText& parsed, const LayoutStyle& style) {
  using ui_detail::FontLibrary;
  FontLibrary& fonts = FontLibrary::Get();
  const float size = std::max(style.fontSize, 0.0f);
  Text::Layout out;
  out.linkIds = parsed.linkIds;
  // The larger extent of the two faces is used, so bold words do not change a line's height.
  out.ascent = std::max(fonts.Ascent(kRegular), fonts.Ascent(kBold)) * size;
  out.descent = std::min(fonts.Descent(kRegular), fonts.Descent(kBold)) * size;
  // Line spacing scales the step between baselines; the first line stays one ascent below the top.
  const float lineHeight =
      (out.ascent - out.descent + std::max(fonts.LineGap(kRegular), fonts.LineGap(kBold)) * size) * style.lineSpacing;
  const bool wrap = style.maxWidth > 0;
  const auto& chars = parsed.chars;
  for (const auto& c : chars) ui_detail::AppendUtf8(out.plain, c.codepoint);

  // Greedy: fill a line until a character would cross the width, then break
  // after the last space on it (or before this character when a single word
  // is wider than the line) and lay the rest out again on the next line.
  size_t i = 0;
  int line = 0;
  while (true) {
    const size_t lineStart = i;
    const size_t glyphStart = out.glyphs.size();
    float x = 0, visibleWidth = 0;
    size_t breakAt = std::string::npos;  // index after the last space
    size_t breakGlyphs = 0;
    float breakWidth = 0;
    bool ended = false, forced = false;
    uint32_t prev = 0;
    int prevFace = -1;
    for (; i < chars.size(); ++i) {
      const auto& c = chars[i];
      if (c.codepoint == '\n') {
        forced = true;
        ++i;
        break;
      }
      int face = c.bold ? kBold : kRegular;
      // Kerning applies only between neighbours of the same face on the same line.
      float kern = (prevFace == face && prev) ? fonts.Kern(face, prev, c.codepoint) * size : 0;
      float adv = fonts.Advance(face, c.codepoint) * size;
      float left = x + kern;
      // A space never starts a wrap, so it may hang past the edge. Requiring i > lineStart puts at
      // least one character on each line, without which a narrow width would loop forever.
      if (wrap && !IsSpace(c.codepoint) && left + adv > style.maxWidth && i > lineStart) {
        if (breakAt != std::string::npos && breakAt > lineStart) {
          // Takes back the partial word. With advances of 10 and a width of 40, "aa bb" overflows
          // at the last b; three glyphs stay, the visible width is 20 and layout resumes at the
          // first b.
          out.glyphs.resize(glyphStart + breakGlyphs);
          visibleWidth = breakWidth;
          i = breakAt;
        }
        // Spaces where the line wraps belong to neither line.
        while (i < chars.size() && IsSpace(chars[i].codepoint)) ++i;
        ended = true;
        break;
      }
      out.glyphs.push_back({c.codepoint, face, left, adv, line, c.hasColor, c.color, c.link});
      x = left + adv;
      if (IsSpace(c.codepoint)) {
        breakAt = i + 1;
        breakGlyphs = out.glyphs.size() - glyphStart;
        // The width before the space, so that trailing spaces do not shift centred or
        // right-aligned lines.
        breakWidth = visibleWidth;
      } else {
        visibleWidth = x;
      }
      prev = c.codepoint;
      prevFace = face;
    }
    out.lines.push_back({visibleWidth, out.ascent + static_cast<float>(line) * lineHeight});
    out.width = std::max(out.width, visibleWidth);
    ++line;
    // A newline at the very end still opens another, empty line: "a\n" has two lines.
    if (!(ended || forced) || (i >= chars.size() && !forced)) break;
  }
  out.height = out.ascent - out.descent + static_cast<float>(out.lines.size() - 1) * lineHeight;
  // Empty text still has its one line but takes up no height.
  if (chars.empty()) out.height = 0;
  return out;
}

}  // namespace pc
