#pragma once
// GPU copies of the engine's meshes, textures and render textures, made on
// first use and refreshed when their version changes; freed when the engine
// object is destroyed (FreeReleased, once a frame).
#include <GLES3/gl3.h>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rendering.h"

namespace pc::gl {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0;
  GLsizei indexCount = 0;
};

struct GpuTexture {
  GLuint tex = 0;
  uint64_t version = 0;
  int width = 0, height = 0;  // of the storage GL holds
  GLenum format = 0;          // of it: GL_RGBA or GL_LUMINANCE_ALPHA
};

struct GpuTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  uint64_t version = 0;
  int width = 0, height = 0;
};

/// Per-instance data of the mesh pipeline: model matrix columns and colour.
struct Instance {
  float model[16];
  float color[4];
};

class GpuCache {
 public:
  /// `instanceVbo` is the buffer the renderer streams Instance records into;
  /// every mesh's vertex array reads its per-instance attributes from it.
  explicit GpuCache(GLuint instanceVbo) : instanceVbo_(instanceVbo) { WatchReleasedIds(true); }
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  /// Meshes with the same triangles share a key even when built separately
  /// (every fighter makes its own spheres), so they can share one draw.
  uint64_t GeometryKey(const Mesh& mesh);
  /// The mesh's buffers, uploaded now if new or changed. indexCount is 0 for
  /// a mesh that must not be drawn (indices past its vertices).
  GpuMesh& Upload(const Mesh& mesh);
  /// The texture's GL name, uploaded now if new or changed.
  GLuint Upload(const Texture& texture);
  /// The render texture's framebuffer, (re)built at its current size.
  GpuTarget& Target(const RenderTexture& rt);
  /// The framebuffer of a render texture already used, or nullptr.
  const GpuTarget* FindTarget(const RenderTexture& rt) const;
  /// Frees the GPU side of meshes and textures destroyed since the last call;
  /// answers the ids of those textures and render textures.
  std::vector<uint64_t> FreeReleased();

  /// (Re)creates `t` as an RGBA8 colour texture plus, with `depth`, a 24-bit
  /// depth buffer, cleared to transparent. False when the driver refuses it.
  static bool BuildTarget(GpuTarget& t, int width, int height, bool depth);
  static void DeleteTarget(GpuTarget& t);
  /// Reads a target's pixels as RGBA8, top row first.
  static bool ReadTarget(const GpuTarget& t, std::vector<uint8_t>& rgba);

 private:
  GLuint instanceVbo_;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, std::pair<uint64_t, uint64_t>> geometryKeys_;  // mesh id -> (version, key)
  std::unordered_map<uint64_t, GpuTexture> textures_;
  std::unordered_map<uint64_t, GpuTarget> targets_;
};

}  // namespace pc::gl
