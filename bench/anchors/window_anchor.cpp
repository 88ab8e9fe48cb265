// Anchor: a bare SDL2 window with an OpenGL ES 3.0 context, 540x960, no
// engine. `clear` clears and swaps; `scene` draws a lit scene of 51,200
// triangles (50 spheres of 1,024 on a 2-triangle floor, one draw each,
// Lambert plus a specular highlight and fog, depth-tested) and swaps.
//   window_anchor clear|scene [frames]
// Prints "first_frame" on stdout as soon as the first frame is swapped, then
// the JSON line of report.h once the frames are done.
#include <GLES3/gl3.h>
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "report.h"

namespace {

// Times a bare SDL2 and OpenGL ES loop, as a baseline to set an engine's frame times against. main
// opens the window and context; in scene mode it then compiles the two shaders, has Sphere fill
// shared vertex and index vectors, appends a floor to them and uploads both once. Each frame
// recomputes the camera matrix through ViewProj and redraws that one mesh range with different
// uniforms, so per-frame work is uniforms and draw calls, not uploads. Frame times collect in a
// vector that anchor::Print summarises at the end.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform vec4 uPlace;  // xyz offset, w scale
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec3 p = aPos * uPlace.w + uPlace.xyz;
  vNormal = aNormal;
  vWorld = p;
  gl_Position = uViewProj * vec4(p, 1.0);
})";

// Fog starts 6 units from the camera and is complete at 26; at distance 16 it is (16 - 6) / 20 =
// 0.5. Its colour equals the clear colour set in main, so distant surfaces fade into the
// background. Change both together.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec3 vWorld;
uniform vec3 uColor;
uniform vec3 uCamera;
out vec4 outColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 l = normalize(vec3(0.35, 1.0, 0.45));
  vec3 v = normalize(uCamera - vWorld);
  float diffuse = max(dot(n, l), 0.0);
  float specular = pow(max(dot(n, normalize(l + v)), 0.0), 32.0);
  vec3 c = uColor * (0.3 + 0.8 * diffuse) + vec3(0.25 * specular);
  float fog = clamp((length(uCamera - vWorld) - 6.0) / 20.0, 0.0, 1.0);
  outColor = vec4(mix(c, vec3(0.6, 0.7, 0.8), fog), 1.0);
})";

// Needs a current GL context. A failed compile ends the process, so callers get a compiled shader
// and need no check.
GLuint Shader(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "window_anchor: shader does not compile\n");
    std::exit(1);
  }
  return s;
}

struct Vertex {
  float p[3], n[3];
};

// Appends a unit sphere of 17 x 33 = 561 vertices and 3,072 indices. The last column repeats the
// first position, so the quads close the seam without wrapping an index. Indices count from 0, so
// v must be empty on entry.
void Sphere(std::vector<Vertex>& v, std::vector<uint32_t>& idx) {
  const int around = 32, rings = 16;  // 32 x 16 x 2 = 1,024 triangles
  for (int r = 0; r <= rings; ++r)
    for (int a = 0; a <= around; ++a) {
      float th = float(M_PI) * float(r) / rings, ph = 2 * float(M_PI) * float(a) / around;
      float x = std::sin(th) * std::cos(ph), y = std::cos(th), z = std::sin(th) * std::sin(ph);
      // On a unit sphere the position is also the normal. The vertex shader scales uniformly, so
      // normals pass through unchanged.
      v.push_back({{x, y, z}, {x, y, z}});
    }
  for (int r = 0; r < rings; ++r)
    for (int a = 0; a < around; ++a) {
      // j is the vertex one ring below i, 33 further on. The last quad (r = 15, a = 31) has i =
      // 526 and j = 559, so j + 1 = 560 is the final vertex.
      uint32_t i = uint32_t(r * (around + 1) + a), j = i + around + 1;
      idx.insert(idx.end(), {i, j, i + 1, i + 1, j, j + 1});
    }
}

/// Perspective (60° vertical) times a look-at from (0, 3, 7) to (0, 1, 0), column-major.
void ViewProj(float aspect, float out[16]) {
  const float eye[3] = {0, 3, 7}, at[3] = {0, 1, 0};
  float f[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
  float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  for (float& c : f) c /= fl;
  // The cross product with up (0, 1, 0), written out. Here f is (0, -2, -7) / 7.28, so s points
  // along +x.
  float s[3] = {f[1] * 0 - f[2] * 1, f[2] * 0 - f[0] * 0, f[0] * 1 - f[1] * 0};  // f x up
  float sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  for (float& c : s) c /= sl;
  float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
  float view[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0,
                    -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]), -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]),
                    f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2], 1};
  const float n = 0.1f, fa = 100, t = 1 / std::tan(30 * float(M_PI) / 180);
  // With 540x960 the aspect is 0.5625, so x is scaled by 1.732 / 0.5625 = 3.08 and y by 1.732.
  float proj[16] = {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, (fa + n) / (n - fa), -1, 0, 0, 2 * fa * n / (n - fa), 0};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      // Projection times view, in that order: element k * 4 + r is row r of column k.
      for (int k = 0; k < 4; ++k) sum += proj[k * 4 + r] * view[c * 4 + k];
      out[c * 4 + r] = sum;
    }
}

}  // namespace

int main(int argc, char** argv) {
  const bool scene = argc > 1 && std::strcmp(argv[1], "scene") == 0;
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "window_anchor: %s\n", SDL_GetError());
    return 1;
  }
  // Attributes shape the window and context created afterwards, so they must be set before both
  // calls.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* w = SDL_CreateWindow("anchor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                   SDL_WINDOW_OPENGL);
  // A failed window also leaves ctx null, so the one check below covers both failures.
  SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
  if (!ctx) {
    std::fprintf(stderr, "window_anchor: %s\n", SDL_GetError());
    return 1;
  }
  // Asks for swaps that don't wait for the display refresh, which would otherwise hide the cost of
  // a frame.
  SDL_GL_SetSwapInterval(0);
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(w, &dw, &dh);

  GLuint program = 0;
  GLint viewProjLoc = -1, placeLoc = -1, colorLoc = -1, cameraLoc = -1;
  GLsizei sphereIndices = 0;
  if (scene) {
    program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    viewProjLoc = glGetUniformLocation(program, "uViewProj");
    placeLoc = glGetUniformLocation(program, "uPlace");
    colorLoc = glGetUniformLocation(program, "uColor");
    cameraLoc = glGetUniformLocation(program, "uCamera");
    std::vector<Vertex> v;
    std::vector<uint32_t> idx;
    Sphere(v, idx);
    sphereIndices = GLsizei(idx.size());
    // The floor: two triangles after the sphere.
    uint32_t base = uint32_t(v.size());
    for (float x : {-1.f, 1.f})
      for (float z : {-1.f, 1.f}) v.push_back({{x, 0, z}, {0, 1, 0}});
    idx.insert(idx.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
    GLuint vao = 0, vbo = 0, ibo = 0;
    glGenVertexArrays(1, &vao);
    // The vertex array records the index buffer and attribute layout bound after it. It stays
    // bound, so the frame loop needs no further binding.
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(Vertex)), v.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
  }

  std::vector<double> ms;
  float spin = 0;
  // Runs frames + 1 times: the first pass is skipped below, leaving exactly `frames` samples.
  for (int f = 0; f <= frames; ++f) {
    auto t0 = std::chrono::steady_clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    glViewport(0, 0, dw, dh);
    glClearColor(0.6f, 0.7f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scene) {
      glUseProgram(program);
      float vp[16];
      ViewProj(float(dw) / float(dh), vp);
      glUniformMatrix4fv(viewProjLoc, 1, GL_FALSE, vp);
      // Must match the eye in ViewProj, or highlights and fog are computed from the wrong point.
      glUniform3f(cameraLoc, 0, 3, 7);
      glUniform4f(placeLoc, 0, 0, 0, 8);
      glUniform3f(colorLoc, 0.5f, 0.45f, 0.4f);
      // The floor's six indices follow the sphere's 3,072, so the byte offset is 3,072 * 4 =
      // 12,288.
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(sphereIndices) * 4));
      spin += 0.01f;
      for (int i = 0; i < 50; ++i) {
        // Rows of spheres from the table out into the room, like the crowd behind the fighters.
        float x = float(i % 10) - 4.5f, z = -float(i / 10) * 1.6f + std::sin(spin + float(i)) * 0.1f;
        // Ten columns by five rows, each row higher and further back. For i = 23, column 3 and row
        // 2 give x = -1.2, y = 1.1 and z = -3.2, give or take 0.1.
        glUniform4f(placeLoc, x * 0.8f, 0.4f + float(i / 10) * 0.35f, z, 0.38f);
        glUniform3f(colorLoc, 0.3f + 0.07f * float(i % 10), 0.4f, 0.8f - 0.1f * float(i / 10));
        glDrawElements(GL_TRIANGLES, sphereIndices, GL_UNSIGNED_INT, nullptr);
      }
    }
    SDL_GL_SwapWindow(w);
    if (f == 0) {
      std::printf("first_frame\n");
      std::fflush(stdout);
      continue;  // the first frame pays for uploads and compiles: not part of the steady state
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  anchor::Print(ms, {{"triangles", scene ? 50.0 * double(sphereIndices) / 3 + 2 : 0}});
  SDL_GL_DeleteContext(ctx);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
