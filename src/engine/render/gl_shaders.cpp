#include "engine/render/gl_shaders.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/core/file_storage.h"
#include "engine/core/file_system.h"

namespace pc::gl {
namespace {

GLuint Compile(GLenum kind, const char* source, std::string* error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len) + 1);
    glGetShaderInfoLog(s, len, nullptr, log.data());
    if (error) *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint BuildProgram(const char* vertex, const char* fragment, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len) + 1);
    glGetProgramInfoLog(p, len, nullptr, log.data());
    if (error) *error = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

namespace {

constexpr char kMagic[4] = {'P', 'C', 'P', 'B'};
constexpr size_t kHeaderBytes = sizeof(kMagic) + 2 * sizeof(uint32_t);  // magic, format, length

std::string DriverString(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "";
}

uint64_t Fnv1a(uint64_t h, std::string_view text) {
  for (char c : text) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return (h ^ 0xff) * 1099511628211ull;  // a separator, so "ab"+"c" differs from "a"+"bc"
}

}  // namespace

ProgramCache::ProgramCache(std::string folder) : folder_(std::move(folder)) {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats <= 0 || (!folder_.empty() && !MakeFolders(folder_).empty())) folder_.clear();
  driver_ = DriverString(GL_VENDOR) + "\n" + DriverString(GL_RENDERER) + "\n" + DriverString(GL_VERSION);
}

std::string ProgramCache::PathOf(const char* vertex, const char* fragment) const {
  if (folder_.empty()) return {};
  const uint64_t h = Fnv1a(Fnv1a(Fnv1a(14695981039346656037ull, driver_), vertex), fragment);
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.glprog", static_cast<unsigned long long>(h));
  return folder_ + "/" + name;
}

GLuint ProgramCache::Build(const char* vertex, const char* fragment, std::string* error) {
  const std::string path = PathOf(vertex, fragment);
  if (path.empty()) return BuildProgram(vertex, fragment, error);
  if (GLuint p = Load(path)) return p;
  GLuint p = BuildProgram(vertex, fragment, error);
  if (p) Store(p, path);
  return p;
}

GLuint ProgramCache::Load(const std::string& path) const {
  // A regular file only, never waiting on a pipe, never past the bound.
  const std::optional<std::string> file = ReadRegularFile(path, kHeaderBytes + kMaxBinaryBytes, nullptr);
  if (!file || file->size() < kHeaderBytes) return 0;
  const std::string& bytes = *file;
  uint32_t format = 0, length = 0;
  std::memcpy(&format, bytes.data() + sizeof(kMagic), sizeof format);
  std::memcpy(&length, bytes.data() + sizeof(kMagic) + sizeof format, sizeof length);
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 || length != bytes.size() - kHeaderBytes) return 0;
  GLuint p = glCreateProgram();
  glProgramBinary(p, format, bytes.data() + kHeaderBytes, static_cast<GLsizei>(length));
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  while (glGetError() != GL_NO_ERROR) {}  // a format the driver no longer takes is an error, not a program
  if (ok) return p;
  glDeleteProgram(p);
  return 0;
}

void ProgramCache::Store(GLuint program, const std::string& path) const {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0 || static_cast<size_t>(length) > kMaxBinaryBytes) return;
  std::vector<char> bytes(kHeaderBytes + static_cast<size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, bytes.data() + kHeaderBytes);
  if (glGetError() != GL_NO_ERROR || written <= 0 || written > length) return;
  bytes.resize(kHeaderBytes + static_cast<size_t>(written));
  const uint32_t format32 = format, length32 = static_cast<uint32_t>(written);
  std::memcpy(bytes.data(), kMagic, sizeof kMagic);
  std::memcpy(bytes.data() + sizeof kMagic, &format32, sizeof format32);
  std::memcpy(bytes.data() + sizeof kMagic + sizeof format32, &length32, sizeof length32);
  // Whole or not at all: another run may read the file while this one writes.
  FileSystem& fs = SystemFileSystem();
  const std::string temp = path + ".tmp." + std::to_string(fs.ProcessId());
  const int fd = OpenPrivateFile(fs, temp, /*append=*/false, nullptr);
  if (fd < 0) return;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = fs.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool whole = fs.Close(fd) == 0 && done == bytes.size();
  if (!whole || fs.Rename(temp, path) != 0) fs.Unlink(temp);
}

// Pieces several programs share, joined by literal concatenation so every
// program stays one constant string.
#define PC_GLSL_VERSION "#version 300 es\n"
#define PC_GLSL_FRAGMENT_HEADER PC_GLSL_VERSION "precision mediump float;\n"
// Per-instance model matrix columns and tint.
#define PC_GLSL_INSTANCE_INPUTS                   \
  "layout(location = 3) in vec4 iModel0;\n" \
  "layout(location = 4) in vec4 iModel1;\n" \
  "layout(location = 5) in vec4 iModel2;\n" \
  "layout(location = 6) in vec4 iModel3;\n" \
  "layout(location = 7) in vec4 iColor;\n"
// Colour and a uv of type UV handed on untouched; opens main(), whose caller
// adds gl_Position and the closing brace.
#define PC_GLSL_COLOR_UV_PASS_THROUGH(UV)                \
  "layout(location = 2) in vec4 aColor;\n"     \
  "layout(location = 8) in " UV " aUv;\n"      \
  "out vec4 vColor;\n"                         \
  "out " UV " vUv;\n"                          \
  "void main() {\n"                            \
  "  vColor = aColor;\n"                       \
  "  vUv = aUv;"

// Lit and unlit meshes, instanced. Lighting and fog are worked out per
// vertex: the software rasteriser pays per pixel, our meshes are finely
// tessellated, and big flat things (floors) come subdivided. Normals go
// through the model matrix with each axis divided by its squared scale, which
// equals the inverse transpose for rotate-and-scale matrices.
const char* const kLitVertex = PC_GLSL_VERSION R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
)" PC_GLSL_INSTANCE_INPUTS R"(uniform mat4 uViewProj;
uniform vec3 uLightDir;    // direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uRim;
uniform float uLit;        // 1 lit, 0 unlit
uniform vec4 uFog;         // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
uniform vec4 uFogShape;    // xyz the view axis, w the clear distance; a zero axis measures along the ray
out vec4 vColor;
out float vFog;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec4 base = aColor * iColor;
  vec3 color = base.rgb;
  if (uLit > 0.5) {
    vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
    vec3 v = normalize(uCameraPos - world.xyz);
    vec3 l = -uLightDir;
    float ndl = max(dot(n, l), 0.0);
    // Sky above, bounce below: the ambient term leans on the normal's height.
    vec3 ambient = uAmbient * (0.8 + 0.25 * n.y);
    float specular = pow(max(dot(n, normalize(l + v)), 0.0), 24.0) * 0.16;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * uRim;
    color = base.rgb * (ambient + uLightColor * ndl) + uLightColor * specular + vec3(rim) * (0.5 + 0.5 * base.rgb);
  }
  float f = 1.0;
  if (uFog.x > 0.5) {
    vec3 toVertex = world.xyz - uCameraPos;
    float d = dot(uFogShape.xyz, uFogShape.xyz) > 0.5 ? dot(toVertex, uFogShape.xyz) : length(toVertex);
    if (uFog.x < 1.5) {
      f = clamp((uFog.w - d) / max(uFog.w - uFog.z, 1e-3), 0.0, 1.0);
    } else {
      float e = uFog.y * max(d - uFogShape.w, 0.0);
      f = uFog.x < 2.5 ? exp(-e) : exp(-e * e);
    }
  }
  vColor = vec4(color, base.a);
  vFog = f;
  gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = PC_GLSL_FRAGMENT_HEADER R"(in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(mix(uFogColor, vColor.rgb, vFog), vColor.a);
}
)";

// The sky: a dome round the camera pushed to the far plane, coloured per
// vertex, drawn after the opaque scene so that covered pixels cost nothing.
const char* const kSkyVertex = PC_GLSL_VERSION R"(layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyTint;
uniform vec3 uGround;
out vec3 vColor;
void main() {
  vec3 dir = normalize(aPosition);
  float y = dir.y;
  vec3 horizon = mix(uSkyTint, vec3(1.0), 0.6);
  vColor = y > 0.0 ? mix(horizon, uSkyTint, smoothstep(0.0, 0.55, y))
                   : mix(horizon, uGround, smoothstep(0.0, 0.12, -y));
  vec4 clip = uViewProj * vec4(uCameraPos + dir * 10.0, 1.0);
  gl_Position = clip.xyww;
}
)";

const char* const kSkyFragment = PC_GLSL_FRAGMENT_HEADER R"(in vec3 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor, 1.0);
}
)";

// Blob shadows: instanced unit quads laid on the ground, dark in the middle.
const char* const kBlobVertex = PC_GLSL_VERSION R"(layout(location = 0) in vec3 aPosition;
)" PC_GLSL_INSTANCE_INPUTS R"(uniform mat4 uViewProj;
out vec2 vLocal;
out float vStrength;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vLocal = aPosition.xz * 2.0;
  vStrength = iColor.a;
  gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
)";

const char* const kBlobFragment = PC_GLSL_FRAGMENT_HEADER R"(in vec2 vLocal;
in float vStrength;
out vec4 fragColor;
void main() {
  float r = length(vLocal);
  float a = vStrength * (1.0 - smoothstep(0.25, 1.0, r));
  fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Particles: camera-facing cards expanded on the CPU; uv.z picks the look.
const char* const kParticleVertex = PC_GLSL_VERSION R"(layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
)" PC_GLSL_COLOR_UV_PASS_THROUGH("vec3") R"(
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// uPremultiply 1 scales the colour by the alpha (cards laid on the screen
// with the look of a picture of them, see the renderer's CardPicture).
const char* const kParticleFragment = PC_GLSL_FRAGMENT_HEADER R"(in vec4 vColor;
in vec3 vUv;
uniform float uPremultiply;
out vec4 fragColor;
void main() {
  float a = 1.0;
  if (vUv.z < 0.5) {
    float r = length(vUv.xy * 2.0 - 1.0);
    a = 1.0 - smoothstep(0.0, 1.0, r);
    a *= a;
  }
  a *= vColor.a;
  fragColor = vec4(vColor.rgb * mix(1.0, a, uPremultiply), a);
}
)";

// The UI: screen pixels in, one texture per command (white when none).
const char* const kUiVertex = PC_GLSL_VERSION R"(layout(location = 0) in vec2 aPosition;
uniform vec2 uScreen;
)" PC_GLSL_COLOR_UV_PASS_THROUGH("vec2") R"(
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = PC_GLSL_FRAGMENT_HEADER R"(in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

#undef PC_GLSL_COLOR_UV_PASS_THROUGH
#undef PC_GLSL_INSTANCE_INPUTS
#undef PC_GLSL_FRAGMENT_HEADER
#undef PC_GLSL_VERSION

}  // namespace pc::gl
