#include "engine/render/gl_gpu_cache.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/render/gl_shaders.h"
#include "platform/log.h"

namespace pc::gl {

GpuCache::~GpuCache() {
  WatchReleasedIds(false);
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
  for (auto& [id, t] : targets_) DeleteTarget(t);
}

uint64_t GpuCache::GeometryKey(const Mesh& mesh) {
  auto& [version, key] = geometryKeys_[mesh.Id()];
  if (version == mesh.Version()) return key;
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  auto mix = [&h](const void* data, size_t n) {
    auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  size_t counts[2] = {mesh.vertices.size(), mesh.indices.size()};
  mix(counts, sizeof counts);
  mix(mesh.vertices.data(), mesh.vertices.size() * sizeof(MeshVertex));
  mix(mesh.indices.data(), mesh.indices.size() * sizeof(uint32_t));
  version = mesh.Version();
  key = h;
  return key;
}

GpuMesh& GpuCache::Upload(const Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.Id()];
  if (g.version == mesh.Version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // The per-instance attributes point into the instance buffer from the
    // start: a stricter GL (WebGL) refuses any draw of a vertex array with an
    // enabled attribute that has no buffer, even a plain one like the sky's.
    // Instanced draws re-point them at their own records.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint i = 0; i < 4; ++i)
      glVertexAttribPointer(kModel0 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(i * 4 * sizeof(float)));
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, color)));
    for (GLuint i = 0; i < 5; ++i) {
      glEnableVertexAttribArray(kModel0 + i);
      glVertexAttribDivisor(kModel0 + i, 1);
    }
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, mesh.vertices.size() * sizeof(MeshVertex), mesh.vertices.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * sizeof(uint32_t), mesh.indices.data(), GL_STATIC_DRAW);
  g.indexCount = static_cast<GLsizei>(mesh.indices.size() / 3 * 3);
  // An index past the last vertex would make the driver read beyond the
  // buffer: such a mesh is not drawn (and said so once).
  const size_t vertexCount = mesh.vertices.size();
  if (std::any_of(mesh.indices.begin(), mesh.indices.end(), [&](uint32_t i) { return i >= vertexCount; })) {
    LogWarning("Renderer: mesh " + std::to_string(mesh.Id()) + " has indices past its " + std::to_string(vertexCount) +
        " vertices; not drawn");
    g.indexCount = 0;
  }
  g.version = mesh.Version();
  return g;
}

GLuint GpuCache::Upload(const Texture& tex) {
  GpuTexture& g = textures_[tex.Id()];
  if (g.version == tex.Version()) return g.tex;
  if (!g.tex) glGenTextures(1, &g.tex);
  glBindTexture(GL_TEXTURE_2D, g.tex);
  // Our pictures are stored top row first; GL wants the bottom row first.
  // They go up flipped a band of rows at a time: a whole flipped copy of the
  // UI's atlas would be 4 MB more at every new glyph.
  const int w = tex.Width(), h = tex.Height();
  // A grey picture with alpha samples as (grey, grey, grey, alpha), as its
  // RGBA form would, at half the storage; GL ES takes it unsized only.
  const bool grey = tex.PixelFormat() == Texture::Format::GreyAlpha;
  const GLenum format = grey ? GL_LUMINANCE_ALPHA : GL_RGBA;
  // Fresh storage takes every row; after that only the rows changed since.
  Texture::RowRange changed{0, h};
  if (g.width != w || g.height != h || g.format != format) {
    glTexImage2D(GL_TEXTURE_2D, 0, grey ? GL_LUMINANCE_ALPHA : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, nullptr);
    g.width = w;
    g.height = h;
    g.format = format;
  } else {
    changed = tex.RowsChangedSince(g.version);
  }
  // Our rows first..last-1 are GL's rows h-last..h-first-1.
  const int glFirst = h - changed.last, glEnd = h - changed.first;
  constexpr size_t kBandBytes = 256 * 1024;
  const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(tex.Channels());
  const int bandRows =
      static_cast<int>(std::clamp<size_t>(kBandBytes / rowBytes, 1, static_cast<size_t>(std::max(glEnd - glFirst, 1))));
  std::vector<uint8_t> band(glEnd > glFirst ? rowBytes * static_cast<size_t>(bandRows) : 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int glRow = glFirst; glRow < glEnd; glRow += bandRows) {
    const int rows = std::min(bandRows, glEnd - glRow);
    for (int i = 0; i < rows; ++i)
      std::copy_n(&tex.Pixels()[static_cast<size_t>(h - 1 - glRow - i) * rowBytes], rowBytes, &band[static_cast<size_t>(i) * rowBytes]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, glRow, w, rows, format, GL_UNSIGNED_BYTE, band.data());
  }
  GLint filter = tex.FilterMode() == Texture::Filter::Nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  g.version = tex.Version();
  return g.tex;
}

bool GpuCache::BuildTarget(GpuTarget& t, int w, int h, bool depth) {
  DeleteTarget(t);
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (depth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  t.width = w;
  t.height = h;
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A fresh target starts clear, so a texture shown before its camera ran is transparent.
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  return ok;
}

GpuTarget& GpuCache::Target(const RenderTexture& rt) {
  GpuTarget& t = targets_[rt.Id()];
  if (t.version != rt.Version() || t.width != rt.Width() || t.height != rt.Height()) {
    BuildTarget(t, rt.Width(), rt.Height(), rt.DepthBits() > 0);
    t.version = rt.Version();
  }
  return t;
}

std::vector<uint64_t> GpuCache::FreeReleased() {
  for (uint64_t id : TakeReleasedMeshIds()) {
    geometryKeys_.erase(id);
    auto it = meshes_.find(id);
    if (it == meshes_.end()) continue;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
  }
  std::vector<uint64_t> textures = TakeReleasedTextureIds();
  for (uint64_t id : textures) {
    if (auto it = textures_.find(id); it != textures_.end()) {
      glDeleteTextures(1, &it->second.tex);
      textures_.erase(it);
    }
    if (auto it = targets_.find(id); it != targets_.end()) {
      DeleteTarget(it->second);
      targets_.erase(it);
    }
  }
  return textures;
}

const GpuTarget* GpuCache::FindTarget(const RenderTexture& rt) const {
  auto it = targets_.find(rt.Id());
  if (it == targets_.end() || it->second.version != rt.Version()) return nullptr;
  return &it->second;
}

void GpuCache::DeleteTarget(GpuTarget& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = {};
}

bool GpuCache::ReadTarget(const GpuTarget& t, std::vector<uint8_t>& rgba) {
  if (!t.fbo) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  std::vector<uint8_t> raw(static_cast<size_t>(t.width) * t.height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(t.width) * 4;
  for (int y = 0; y < t.height; ++y) std::copy_n(&raw[(t.height - 1 - y) * row], row, &rgba[y * row]);
  return true;
}

}  // namespace pc::gl
