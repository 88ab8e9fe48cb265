#pragma once
// The renderer's few shader programs (GLSL ES 3.00). Kept simple on purpose:
// the software rasteriser we test on pays for every instruction per pixel.
#include <GLES3/gl3.h>

#include <string>

namespace pc::gl {

// Attribute slots shared by every program.
enum Attrib : GLuint {
  kPosition = 0,
  kNormal = 1,
  kColor = 2,
  kModel0 = 3,  // 3..6: per-instance model matrix columns
  kInstanceColor = 7,
  kUv = 8,
};

/// Compiles and links a program from vertex and fragment sources. 0 with
/// `error` set (the driver's log) on failure.
GLuint BuildProgram(const char* vertex, const char* fragment, std::string* error);

/// Linked programs kept between runs as the driver's own binaries, one file a
/// program in `folder`, named by a hash of the driver's strings and the
/// program's sources, so that a new driver or a changed shader compiles afresh.
/// Needs the GL context current. Without a folder, or where the driver offers
/// no binary format (WebGL), it only compiles.
class ProgramCache {
 public:
  explicit ProgramCache(std::string folder);
  /// The program from its cached binary when one loads and links; else
  /// compiled (BuildProgram) and its binary stored for the next run. A
  /// missing, short, oversized or stale file is compiled over, never trusted.
  GLuint Build(const char* vertex, const char* fragment, std::string* error);
  /// The file a program of these sources is kept in; empty when nothing is kept.
  std::string PathOf(const char* vertex, const char* fragment) const;

  /// Largest binary read back (bytes); a bigger file is compiled over.
  static constexpr size_t kMaxBinaryBytes = 16u << 20;

 private:
  GLuint Load(const std::string& path) const;
  void Store(GLuint program, const std::string& path) const;
  std::string folder_;
  std::string driver_;  ///< vendor, renderer and version, part of every key
};

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kBlobVertex;
extern const char* const kBlobFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace pc::gl
