#pragma once
// The UI's fonts and its one atlas texture. Two faces (regular, bold) are
// found at run time in the game's packed fonts or the usual font folders; glyphs are rasterised on
// first use with stb_truetype into the atlas, which also holds a white block
// that every solid shape samples, so text and shapes batch together.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rendering.h"
#include "platform/ui.h"

namespace pc::ui_detail {

enum Face : int { kRegular = 0, kBold = 1, kFaceCount = 2 };

/// Where a rasterised glyph sits in the atlas (pixels, top-left origin) and
/// how it lines up with the pen (pixels at its raster size, y up).
struct GlyphBitmap {
  int x = 0, y = 0, width = 0, height = 0;
  float bearingX = 0;  ///< left edge relative to the pen
  float bearingY = 0;  ///< top edge above the baseline
  bool empty = true;   ///< nothing to draw (space)
};

/// A glyph's coverage (`w` x `h`, one byte a pixel, top row first) grown by
/// `r` pixels on every side for an outline: (w + 2r) x (h + 2r) bytes, each
/// the strongest coverage within `r` pixels, softened over the last one.
/// A coverage shorter than w * h gives a clear answer.
std::vector<unsigned char> DilateCoverage(const std::vector<unsigned char>& cov, int w, int h, int r);

class FontLibrary {
 public:
  /// The process-wide library; fonts are looked for on first use.
  static FontLibrary& Get();
  /// A folder holding the game's own DejaVuSans.ttf and DejaVuSans-Bold.ttf,
  /// looked in before the system's font folders (the browser build packs
  /// them). Takes effect only before the first Get().
  static void SetPackedFolder(std::string folder);
  ~FontLibrary();

  /// False when no font file was found: text still measures, but with
  /// plain fixed advances, and draws nothing.
  bool HasFont() const;
  /// Path of the file a face was loaded from (empty when none).
  const std::string& FacePath(int face) const;

  // Metrics per em: multiply by the font size.
  float Ascent(int face) const;
  float Descent(int face) const;  ///< negative: below the baseline
  float LineGap(int face) const;
  float Advance(int face, uint32_t codepoint) const;
  float Kern(int face, uint32_t left, uint32_t right) const;

  /// The glyph at `pixelSize` (em, pixels), dilated by `outlinePx` pixels for
  /// outlines, rasterised into the atlas when missing. Valid until the next call.
  GlyphBitmap Glyph(int face, uint32_t codepoint, int pixelSize, int outlinePx);
  /// Uv rect of a glyph in the atlas as it is now.
  pc::Rect Uv(const GlyphBitmap& g) const;

  Texture& Atlas() { return *atlas_; }
  /// Uv of the middle of the white block.
  Vec2 WhiteUv() const;

 private:
  FontLibrary();
  struct FaceData;
  std::unique_ptr<FaceData> faces_[kFaceCount];
  const FaceData* Pick(int face) const;
  std::unique_ptr<Texture> atlas_;
  std::unordered_map<uint64_t, GlyphBitmap> glyphs_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  void ResetAtlas(int height);
  bool Reserve(int w, int h, int& x, int& y);
};

}  // namespace pc::ui_detail
