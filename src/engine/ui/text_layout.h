#pragma once
// Rich-text markup and line layout for Text labels. Pure functions of the
// string, the style and the width: no scene objects, so they are tested alone.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"

namespace pc::ui_detail {

/// One character with the style the markup gave it.
struct StyledChar {
  uint32_t codepoint = 0;
  bool bold = false;
  bool hasColor = false;
  Color color = Color::White();
  int link = -1;  ///< index into the parsed link ids, or -1
};

struct ParsedText {
  std::vector<StyledChar> chars;
  std::vector<std::string> linkIds;
};

/// Splits UTF-8 text into styled characters. With `rich`, <b>, <color=#RRGGBB>
/// (or #RRGGBBAA, quoted or not), <link="id"> and their closing tags set the
/// style; tags that are not one of these stay in the text as written. Bad
/// UTF-8 bytes become U+FFFD.
ParsedText ParseRichText(std::string_view text, bool rich, bool baseBold);

struct LayoutStyle {
  float fontSize = 48;
  float maxWidth = 0;     ///< wrap width in canvas units; 0 or less = no wrapping
  float lineSpacing = 1;
};

}  // namespace pc::ui_detail

namespace pc {

/// A laid-out text block. x runs from the start of each line, y is the
/// baseline's distance below the block's top; Text adds the alignment.
struct Text::Layout {
  struct Glyph {
    uint32_t codepoint = 0;
    int face = 0;
    float x = 0;        ///< pen position from the line's start
    float advance = 0;
    int line = 0;
    bool hasColor = false;
    Color color = Color::White();
    int link = -1;
  };
  struct Line {
    float width = 0;     ///< up to the end of its last visible glyph
    float baseline = 0;  ///< below the block's top
  };
  std::vector<Glyph> glyphs;   ///< visible characters only (no line breaks)
  std::vector<Line> lines;
  std::vector<std::string> linkIds;
  float width = 0, height = 0;
  float ascent = 0, descent = 0;  ///< canvas units at the font size
  std::string plain;
};

namespace ui_detail {
/// Lays out parsed text with the font library's measures.
Text::Layout LayoutText(const ParsedText& parsed, const LayoutStyle& style);
}  // namespace ui_detail

}  // namespace pc
