/*
 * Holds pixel bytes and tracks which rows changed, so that a reader can fetch just those. SetPixel
 * and MutableRows stamp the rows they touch with a new version, and RowsChangedSince compares the
 * stamps with the version its caller last saw. Fill and Resize call MarkDirty instead. While
 * somebody is watching, destroyed textures and render textures queue their ids until
 * TakeReleasedTextureIds collects them.
 */
#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "platform/rendering.h"

namespace pc {
namespace {

// Textures and render textures draw from this one counter, so their ids cannot clash in the shared
// released list.
uint64_t NextId() {
  static uint64_t next = 1;
  return next++;
}

// Destroyed ids wait here for the GL backend to free their storage. The frame
// loop is single-threaded, so a plain vector will do.
std::vector<uint64_t>& Released() {
  // Never freed: textures and meshes held by other statics die after it would.
  static auto* ids = new std::vector<uint64_t>();
  return *ids;
}

// A count and not a flag, so one watcher leaving does not switch off the others; each
// WatchReleasedIds(true) needs its matching false.
int& Watchers() {
  static int watchers = 0;
  return watchers;
}

// Adding 0.5 rounds to the nearest byte: 0.5 gives 128. The clamp keeps the cast in range.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// The exchange empties the list, so an id is handed out once.
std::vector<uint64_t> TakeReleasedTextureIds() { return std::exchange(Released(), {}); }

void WatchReleasedIds(bool watch) { Watchers() += watch ? 1 : -1; }

namespace render_detail {
bool ReleasedIdsWatched() { return Watchers() > 0; }
}  // namespace render_detail

Texture::Texture(int width, int height, Color fill, Format format) : format_(format), id_(NextId()) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.resize(static_cast<size_t>(width_) * height_ * Channels());  // clear already
  // resize has already zeroed the bytes, so a fill that rounds to all zeros is skipped.
  if (ToByte(fill.r) | ToByte(fill.g) | ToByte(fill.b) | ToByte(fill.a)) Fill(fill);
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) : id_(NextId()) {
  // The sign checks come first, as a negative size cast to size_t would turn huge.
  if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * height * 4)
    throw std::invalid_argument("Texture: pixel data does not match " + std::to_string(width) + "x" +
                                std::to_string(height));
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
}

Texture::~Texture() {
  if (render_detail::ReleasedIdsWatched()) Released().push_back(id_);
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * Channels()];
  if (format_ == Format::GreyAlpha) return {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, p[1] / 255.0f};
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * Channels()];
  if (format_ == Format::GreyAlpha) {
    // Grey is taken from red alone; green and blue are dropped.
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.a);
  } else {
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
  }
  MarkRowDirty(y);
}

// Rows outside the picture are cut off: top -2 with count 5 marks rows 0 to 2. The pointer is to
// the first row left after cutting, not to `top`, and is null when none remain.
uint8_t* Texture::MutableRows(int top, int count) {
  const int first = std::max(top, 0);
  // Summed in 64 bits so that a huge count cannot overflow.
  const int last = static_cast<int>(std::min<int64_t>(int64_t{top} + std::max(count, 0), height_));
  if (first >= last) return nullptr;
  ++version_;
  // Row stamps are created at the first partial change; 0 is older than any stamp given here.
  if (rowVersions_.empty()) rowVersions_.assign(static_cast<size_t>(height_), 0);
  std::fill(rowVersions_.begin() + first, rowVersions_.begin() + last, version_);
  return &pixels_[static_cast<size_t>(first) * static_cast<size_t>(width_) * static_cast<size_t>(Channels())];
}

void Texture::MarkRowDirty(int y) { MutableRows(y, 1); }

// Gives one span with `last` exclusive: changes in rows 2 and 7 yield {2, 8}, the untouched rows
// between included.
Texture::RowRange Texture::RowsChangedSince(uint64_t version) const {
  if (version < wholeVersion_) return {0, height_};
  // Starts inside out, so if no row matches, first stays above last and the empty range is
  // returned.
  RowRange rows{height_, 0};
  for (int y = 0; y < static_cast<int>(rowVersions_.size()); ++y)
    if (rowVersions_[static_cast<size_t>(y)] > version) {
      rows.first = std::min(rows.first, y);
      rows.last = y + 1;
    }
  return rows.first < rows.last ? rows : RowRange{};
}

void Texture::Fill(Color c) {
  const uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}, greyAlpha[2] = {rgba[0], rgba[3]};
  const uint8_t* px = format_ == Format::GreyAlpha ? greyAlpha : rgba;
  const size_t n = static_cast<size_t>(Channels());
  // Clear and white, the usual fills, are one byte throughout.
  if (std::all_of(px, px + n, [&](uint8_t b) { return b == px[0]; }))
    std::fill(pixels_.begin(), pixels_.end(), px[0]);
  else
    for (size_t i = 0; i < pixels_.size(); i += n) std::copy(px, px + n, &pixels_[i]);
  MarkDirty();
}

// The old pixels are not kept or scaled; all bytes become zero.
void Texture::Resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.assign(static_cast<size_t>(width_) * height_ * Channels(), 0);
  MarkDirty();
}

// Any positive depthBits becomes 24; zero or less means 0.
RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::max(1, width)), height_(std::max(1, height)), depthBits_(depthBits > 0 ? 24 : 0), id_(NextId()) {}

RenderTexture::~RenderTexture() {
  if (render_detail::ReleasedIdsWatched()) Released().push_back(id_);
}

void RenderTexture::Resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  // The id stays the same, so the version is what tells a holder of the old storage about the
  // resize.
  ++version_;
}

}  // namespace pc
