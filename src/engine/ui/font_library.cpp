#include "engine/ui/font_library.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/log.h"

#define STBTT_STATIC  // keep our copy private; other modules may link their own
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace pc::ui_detail {

namespace {

constexpr int kAtlasWidth = 1024;
// The splash fits in 256 rows; the atlas doubles as it fills (the home
// screen takes it to 512), so a first frame makes and sends only what it needs.
constexpr int kAtlasStartHeight = 256;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kWhiteBlock = 4;
constexpr int kMaxOutlinePx = 16;

// Checked in order; the first readable file wins. Debian first (fonts-dejavu-core),
// then other distributions' folders, then any common sans-serif.
const char* const kRegularCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
};
const char* const kBoldCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",
    "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
};

// Measures used when there is no font at all, per em.
constexpr float kFallbackAscent = 0.76f, kFallbackDescent = -0.24f, kFallbackAdvance = 0.6f;

// Read at its exact size: the faces stay in memory for the life of the game.
std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}

}  // namespace

struct FontLibrary::FaceData {
  std::string path;
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  float emScale = 0;  // font units to em
  float ascent = 0, descent = 0, lineGap = 0;
  mutable std::unordered_map<uint32_t, float> advances;

  bool Load(const std::string& p) {
    bytes = ReadFile(p);
    if (bytes.empty()) return false;
    int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, bytes.data(), offset)) {
      bytes.clear();
      return false;
    }
    path = p;
    emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    int a, d, g;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    ascent = static_cast<float>(a) * emScale;
    descent = static_cast<float>(d) * emScale;
    lineGap = static_cast<float>(g) * emScale;
    return true;
  }
};

std::string& PackedFolder() {
  static std::string folder;
  return folder;
}

void FontLibrary::SetPackedFolder(std::string folder) { PackedFolder() = std::move(folder); }

FontLibrary& FontLibrary::Get() {
  static FontLibrary library;
  return library;
}

FontLibrary::FontLibrary() {
  auto load = [](const char* const* begin, const char* const* end) -> std::unique_ptr<FaceData> {
    // The game's own copy first (the browser has no other), then the system's.
    if (!PackedFolder().empty()) {
      auto face = std::make_unique<FaceData>();
      const char* name = std::strrchr(*begin, '/') + 1;
      if (face->Load(PackedFolder() + "/" + name)) return face;
    }
    for (auto it = begin; it != end; ++it) {
      auto face = std::make_unique<FaceData>();
      if (face->Load(*it)) return face;
    }
    return nullptr;
  };
  faces_[kRegular] = load(std::begin(kRegularCandidates), std::end(kRegularCandidates));
  faces_[kBold] = load(std::begin(kBoldCandidates), std::end(kBoldCandidates));
  if (!faces_[kRegular] && !faces_[kBold])
    LogWarning("ui: no TrueType font found (looked for DejaVu Sans; install fonts-dejavu-core); text will not be drawn");
  // White glyphs on clear: grey and alpha hold all of it, in half the bytes.
  atlas_ = std::make_unique<Texture>(kAtlasWidth, kAtlasStartHeight, Color::Clear(), Texture::Format::GreyAlpha);
  ResetAtlas(kAtlasStartHeight);
}

FontLibrary::~FontLibrary() = default;

bool FontLibrary::HasFont() const { return faces_[kRegular] || faces_[kBold]; }

const std::string& FontLibrary::FacePath(int face) const {
  static const std::string none;
  face = std::clamp(face, 0, kFaceCount - 1);
  return faces_[face] ? faces_[face]->path : none;
}

// A missing face borrows the other one.
const FontLibrary::FaceData* FontLibrary::Pick(int face) const {
  if (face == kBold && faces_[kBold]) return faces_[kBold].get();
  return faces_[kRegular] ? faces_[kRegular].get() : faces_[kBold].get();
}

float FontLibrary::Ascent(int face) const {
  auto* f = Pick(face);
  return f ? f->ascent : kFallbackAscent;
}
float FontLibrary::Descent(int face) const {
  auto* f = Pick(face);
  return f ? f->descent : kFallbackDescent;
}
float FontLibrary::LineGap(int face) const {
  auto* f = Pick(face);
  return f ? f->lineGap : 0;
}

float FontLibrary::Advance(int face, uint32_t cp) const {
  auto* f = Pick(face);
  if (!f) return cp == ' ' ? kFallbackAdvance * 0.5f : kFallbackAdvance;
  auto it = f->advances.find(cp);
  if (it != f->advances.end()) return it->second;
  int adv, lsb;
  stbtt_GetCodepointHMetrics(&f->info, static_cast<int>(cp), &adv, &lsb);
  float a = static_cast<float>(adv) * f->emScale;
  f->advances.emplace(cp, a);
  return a;
}

float FontLibrary::Kern(int face, uint32_t left, uint32_t right) const {
  auto* f = Pick(face);
  if (!f) return 0;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&f->info, static_cast<int>(left), static_cast<int>(right))) *
         f->emScale;
}

void FontLibrary::ResetAtlas(int height) {
  glyphs_.clear();
  if (atlas_->Height() != height || atlas_->Width() != kAtlasWidth) atlas_->Resize(kAtlasWidth, height);
  atlas_->Fill(Color::Clear());
  for (int y = 0; y < kWhiteBlock; ++y)
    for (int x = 0; x < kWhiteBlock; ++x) atlas_->SetPixel(x, y, Color::White());
  shelfX_ = kWhiteBlock + 1;
  shelfY_ = 0;
  shelfHeight_ = kWhiteBlock;
}

Vec2 FontLibrary::WhiteUv() const {
  return {(kWhiteBlock * 0.5f) / static_cast<float>(atlas_->Width()),
          1.0f - (kWhiteBlock * 0.5f) / static_cast<float>(atlas_->Height())};
}

pc::Rect FontLibrary::Uv(const GlyphBitmap& g) const {
  float aw = static_cast<float>(atlas_->Width()), ah = static_cast<float>(atlas_->Height());
  return {static_cast<float>(g.x) / aw, 1.0f - static_cast<float>(g.y + g.height) / ah,
          static_cast<float>(g.width) / aw, static_cast<float>(g.height) / ah};
}

bool FontLibrary::Reserve(int w, int h, int& x, int& y) {
  const int pad = 1;
  if (w + pad > atlas_->Width()) return false;
  if (shelfX_ + w + pad > atlas_->Width()) {
    shelfY_ += shelfHeight_ + pad;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + pad > atlas_->Height()) {
    if (atlas_->Height() >= kAtlasMaxHeight) return false;
    // Grow downwards: rows are stored top first, so what is there stays put.
    std::vector<uint8_t> old = atlas_->Pixels();
    int oldHeight = atlas_->Height();
    atlas_->Resize(kAtlasWidth, std::min(oldHeight * 2, kAtlasMaxHeight));
    auto& px = atlas_->MutablePixels();
    std::copy(old.begin(), old.end(), px.begin());
    if (shelfY_ + h + pad > atlas_->Height()) return false;
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + pad;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

std::vector<unsigned char> DilateCoverage(const std::vector<unsigned char>& cov, int w, int h, int r) {
  const int W = w + 2 * r, H = h + 2 * r;
  std::vector<unsigned char> out(static_cast<size_t>(W) * H, 0);
  if (w <= 0 || h <= 0 || r < 0 || cov.size() < static_cast<size_t>(w) * h) return out;
  // Each pixel takes the strongest neighbour within the radius, weakened at
  // the rim for a soft edge. The taps at full weight make a disc, on each row
  // offset dy the run of dx from -full[dy] to full[dy]; the strongest pixel of
  // such a run is read from a table of each row's maxima over runs of every
  // half-width. The rim's taps, strongest first, are tried one by one.
  struct Tap {
    int dx, dy;
    float w;
  };
  const int reach = r + 1;
  std::vector<Tap> rim;
  std::vector<int> full(static_cast<size_t>(2 * reach + 1), -1);  // by dy + reach; -1: no full tap
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      float wgt = std::clamp(static_cast<float>(r) + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
      if (wgt >= 1.0f) full[static_cast<size_t>(dy + reach)] = std::max(full[static_cast<size_t>(dy + reach)], std::abs(dx));
      else if (wgt > 0) rim.push_back({dx, dy, wgt});
    }
  // Once the best so far is at least what full coverage under the next rim
  // tap would give, no later tap can beat it.
  std::stable_sort(rim.begin(), rim.end(), [](const Tap& a, const Tap& b) { return a.w > b.w; });

  // runs[k] holds, for every source row and column -reach..w+reach-1, the
  // strongest coverage within k columns either side.
  const int kMax = *std::max_element(full.begin(), full.end());
  const int P = w + 2 * reach;
  std::vector<std::vector<unsigned char>> runs(static_cast<size_t>(std::max(kMax, 0) + 1));
  runs[0].assign(static_cast<size_t>(P) * h, 0);
  for (int y = 0; y < h; ++y)
    std::copy_n(&cov[static_cast<size_t>(y) * w], w, &runs[0][static_cast<size_t>(y) * P + reach]);
  for (int k = 1; k <= kMax; ++k) {
    const auto& prev = runs[static_cast<size_t>(k - 1)];
    auto& cur = runs[static_cast<size_t>(k)];
    cur.assign(prev.size(), 0);
    for (int y = 0; y < h; ++y) {
      const unsigned char* a = &prev[static_cast<size_t>(y) * P];
      unsigned char* b = &cur[static_cast<size_t>(y) * P];
      for (int x = 0; x < P; ++x)
        b[x] = std::max({a[x], x > 0 ? a[x - 1] : uint8_t{0}, x + 1 < P ? a[x + 1] : uint8_t{0}});
    }
  }

  // Covered pixels counted over every rectangle from the top left, so a
  // pixel with nothing in reach is known to stay clear without its taps.
  std::vector<int> covered(static_cast<size_t>(w + 1) * (h + 1), 0);
  auto at = [&](int x, int y) -> int& { return covered[static_cast<size_t>(y) * (w + 1) + x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      at(x + 1, y + 1) = at(x, y + 1) + at(x + 1, y) - at(x, y) + (cov[static_cast<size_t>(y) * w + x] ? 1 : 0);
  for (int y = 0; y < H; ++y) {
    const int sy = y - r, y0 = std::max(sy - reach, 0), y1 = std::min(sy + reach + 1, h);
    for (int x = 0; x < W; ++x) {
      const int sx = x - r, x0 = std::max(sx - reach, 0), x1 = std::min(sx + reach + 1, w);
      if (x0 >= x1 || y0 >= y1 || at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0) == 0) continue;
      unsigned char strongest = 0;
      for (int ty = y0; ty < y1; ++ty)
        if (const int k = full[static_cast<size_t>(ty - sy + reach)]; k >= 0)
          strongest = std::max(strongest, runs[static_cast<size_t>(k)][static_cast<size_t>(ty) * P + sx + reach]);
      float best = strongest;  // a full tap's product is the coverage itself
      for (const Tap& t : rim) {
        if (best >= 255.0f * t.w) break;
        const int tx = sx + t.dx, ty = sy + t.dy;
        if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
        best = std::max(best, cov[static_cast<size_t>(ty) * w + tx] * t.w);
      }
      out[static_cast<size_t>(y) * W + x] = static_cast<unsigned char>(std::min(best, 255.0f));
    }
  }
  return out;
}

GlyphBitmap FontLibrary::Glyph(int face, uint32_t cp, int pixelSize, int outlinePx) {
  auto* f = Pick(face);
  if (!f) return {};
  face = f == faces_[kBold].get() ? kBold : kRegular;
  pixelSize = std::clamp(pixelSize, 1, 511);
  outlinePx = std::clamp(outlinePx, 0, kMaxOutlinePx);
  uint64_t key = (static_cast<uint64_t>(face) << 62) | (static_cast<uint64_t>(outlinePx) << 52) |
                 (static_cast<uint64_t>(pixelSize) << 32) | cp;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  float scale = static_cast<float>(pixelSize) * f->emScale;
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBox(&f->info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
  GlyphBitmap g;
  int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) {
    glyphs_.emplace(key, g);
    return g;
  }
  std::vector<unsigned char> cov(static_cast<size_t>(w) * h);
  stbtt_MakeCodepointBitmap(&f->info, cov.data(), w, h, w, scale, scale, static_cast<int>(cp));

  const int r = outlinePx;
  const int W = w + 2 * r, H = h + 2 * r;
  const std::vector<unsigned char> out = r == 0 ? std::move(cov) : DilateCoverage(cov, w, h, r);

  int ax, ay;
  if (!Reserve(W, H, ax, ay)) {
    // Full even at the largest size: start over; this frame may show a few
    // wrong glyphs until they are drawn again.
    ResetAtlas(atlas_->Height());
    if (!Reserve(W, H, ax, ay)) return {};
  }
  // White, with the coverage as alpha (the last byte of a pixel); only the
  // glyph's rows go up to the GPU again.
  uint8_t* rows = atlas_->MutableRows(ay, H);
  const size_t aw = static_cast<size_t>(atlas_->Width()), channels = static_cast<size_t>(atlas_->Channels());
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = &rows[(static_cast<size_t>(y) * aw + static_cast<size_t>(ax + x)) * channels];
      std::fill_n(p, channels - 1, uint8_t{255});
      p[channels - 1] = out[static_cast<size_t>(y) * W + x];
    }
  g = {ax, ay, W, H, static_cast<float>(x0 - r), static_cast<float>(-y0 + r), false};
  glyphs_.emplace(key, g);
  return g;
}

}  // namespace pc::ui_detail
