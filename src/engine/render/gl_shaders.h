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
