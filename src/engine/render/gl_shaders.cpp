#include "engine/render/gl_shaders.h"

#include <vector>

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

// Lit and unlit meshes, instanced. Normals go through the model matrix with
// each axis divided by its squared scale, which equals the inverse transpose
// for rotate-and-scale matrices (squashed spheres stay lit right).
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
  vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
  vWorld = world.xyz;
  vColor = aColor * iColor;
  gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uLightDir;    // direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uRim;
uniform float uLit;        // 1 lit, 0 unlit
uniform vec4 uFog;         // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec3 base = vColor.rgb;
  vec3 color = base;
  if (uLit > 0.5) {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 l = -uLightDir;
    float ndl = max(dot(n, l), 0.0);
    // Sky above, bounce below: the ambient term leans on the normal's height.
    vec3 ambient = uAmbient * (0.8 + 0.25 * n.y);
    float spec = pow(max(dot(n, normalize(l + v)), 0.0), 24.0) * 0.18;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * uRim;
    color = base * (ambient + uLightColor * ndl) + uLightColor * spec + vec3(rim) * (0.5 + 0.5 * base);
  }
  if (uFog.x > 0.5) {
    float d = length(uCameraPos - vWorld);
    float f;
    if (uFog.x < 1.5) f = clamp((uFog.w - d) / max(uFog.w - uFog.z, 1e-3), 0.0, 1.0);
    else if (uFog.x < 2.5) f = exp(-uFog.y * d);
    else f = exp(-(uFog.y * d) * (uFog.y * d));
    color = mix(uFogColor, color, f);
  }
  fragColor = vec4(color, vColor.a);
}
)";

// The sky: one triangle over the whole screen at the far plane; the ray of
// each corner is interpolated, so the gradient costs a normalize per pixel.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vRay;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = far.xyz - uCameraPos * far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vRay;
uniform vec3 uSkyTint;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
  float y = normalize(vRay).y;
  vec3 horizon = mix(uSkyTint, vec3(1.0), 0.6);
  vec3 color = y > 0.0 ? mix(horizon, uSkyTint, smoothstep(0.0, 0.55, y))
                       : mix(horizon, uGround, smoothstep(0.0, 0.12, -y));
  fragColor = vec4(color, 1.0);
}
)";

// Blob shadows: instanced unit quads laid on the ground, dark in the middle.
const char* const kBlobVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vStrength;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vLocal = aPosition.xz * 2.0;
  vStrength = iColor.a;
  gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
)";

const char* const kBlobFragment = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
in float vStrength;
out vec4 fragColor;
void main() {
  float r = length(vLocal);
  float a = vStrength * (1.0 - smoothstep(0.25, 1.0, r));
  fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Particles: camera-facing cards expanded on the CPU; uv.z picks the look.
const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 8) in vec3 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec3 vUv;
out vec4 fragColor;
void main() {
  float a = 1.0;
  if (vUv.z < 0.5) {
    float r = length(vUv.xy * 2.0 - 1.0);
    a = 1.0 - smoothstep(0.0, 1.0, r);
    a *= a;
  }
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The UI: screen pixels in, one texture per command (white when none).
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 8) in vec2 aUv;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace pc::gl
