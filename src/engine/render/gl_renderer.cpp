#include "engine/render/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "engine/render/gl_gpu_cache.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/png_file.h"
#include "engine/render/ui_draw_geometry.h"
#include "platform/log.h"

namespace pc {
namespace {

using namespace render_detail;

using gl::GpuCache;
using gl::GpuMesh;
using gl::GpuTarget;
using gl::Instance;

struct ParticleVertex {
  Vec3 position;
  Color color;
  Vec3 uv;  // u, v, look (0 glow, 1 square)
};

/// Triangles the opaque pass draws between two flushes (see DrawCamera).
constexpr int kTrianglesPerFlush = 8000;

struct BatchKey {
  uint64_t mesh;
  int blend;
  int shading;
  float rim;
  bool operator<(const BatchKey& o) const {
    return std::tie(blend, shading, rim, mesh) < std::tie(o.blend, o.shading, o.rim, o.mesh);
  }
};

struct Batch {
  const Mesh* mesh = nullptr;
  std::vector<Instance> instances;
  std::vector<float> depths;  // each instance's distance ahead of the camera
  size_t offset = 0;          // first instance in the frame's instance buffer
  float nearest = 0;          // the least of `depths`
};

/// Opaque batches nearest first, and each one's instances nearest first (by
/// their bounds' centres), so that the depth test turns away what lies behind
/// before it is shaded; blended batches keep their order. Answers the draw
/// order of `batches`.
template <class Batches>
void NearestFirst(Batches& batches, std::vector<std::pair<const BatchKey*, Batch*>>& order) {
  order.clear();
  std::vector<uint32_t> rank;
  std::vector<Instance> sorted;
  for (auto& entry : batches) {
    Batch& b = entry.second;
    if (b.instances.empty()) continue;
    order.push_back({&entry.first, &b});
    if (entry.first.blend != static_cast<int>(Material::Blend::Opaque)) continue;
    rank.resize(b.instances.size());
    for (uint32_t i = 0; i < rank.size(); ++i) rank[i] = i;
    std::stable_sort(rank.begin(), rank.end(), [&](uint32_t x, uint32_t y) { return b.depths[x] < b.depths[y]; });
    sorted.clear();
    for (uint32_t i : rank) sorted.push_back(b.instances[i]);
    b.instances.swap(sorted);
    b.nearest = b.depths[rank[0]];
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) {
    const bool xo = x.first->blend == static_cast<int>(Material::Blend::Opaque);
    const bool yo = y.first->blend == static_cast<int>(Material::Blend::Opaque);
    return xo && yo ? x.second->nearest < y.second->nearest : xo > yo;
  });
}

/// A unit sphere for the sky with its rings bunched near the horizon, where
/// the gradient (coloured per vertex) changes fastest.
std::shared_ptr<Mesh> SkyDome() {
  const float elevations[] = {-90, -60, -35, -20, -12, -7, -4, -2, -1, 0, 1, 2, 4, 7, 11, 16, 22, 30, 40, 55, 70, 90};
  constexpr int kAround = 32;
  auto dome = std::make_shared<Mesh>();
  for (float e : elevations) {
    float y = std::sin(e * math::kDeg2Rad), ring = std::cos(e * math::kDeg2Rad);
    for (int j = 0; j <= kAround; ++j) {
      float a = 6.2831853f * float(j) / kAround;
      Vec3 p{ring * std::cos(a), y, ring * std::sin(a)};
      dome->vertices.push_back({p, -p, Color::White()});
    }
  }
  const uint32_t cols = kAround + 1, rows = static_cast<uint32_t>(std::size(elevations));
  for (uint32_t r = 0; r + 1 < rows; ++r)
    for (uint32_t c = 0; c < kAround; ++c) {
      uint32_t i = r * cols + c;
      dome->indices.insert(dome->indices.end(), {i, i + 1, i + cols + 1, i, i + cols + 1, i + cols});
    }
  dome->MarkDirty();
  return dome;
}

/// The six planes of a view-projection's frustum (xyz inward unit normal, w
/// offset): a point p is inside a plane when dot(xyz, p) + w >= 0.
struct Frustum {
  float plane[6][4];
  explicit Frustum(const Mat4& vp) {
    auto row = [&](int r, int c) { return vp.m[c * 4 + r]; };
    for (int i = 0; i < 3; ++i)
      for (int side = 0; side < 2; ++side) {
        const float sign = side ? -1.0f : 1.0f;
        float* p = plane[i * 2 + side];
        for (int c = 0; c < 4; ++c) p[c] = row(3, c) + sign * row(i, c);
        // Unit normals, once per camera, so a test per sphere is four multiplies.
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (length > 0)
          for (int c = 0; c < 4; ++c) p[c] /= length;
      }
  }
  /// False only when the sphere lies wholly outside one plane.
  bool MaySee(Vec3 centre, float radius) const {
    for (const auto& p : plane)
      if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
    return true;
  }
};

/// The sphere round a mesh's bounds once placed by `model` (any scale or shear).
std::pair<Vec3, float> BoundingSphere(const Mesh& mesh, const Mat4& model) {
  const Vec3 mn = mesh.BoundsMin(), mx = mesh.BoundsMax();
  const Vec3 half = (mx - mn) * 0.5f;
  float longest = 0;
  for (int c = 0; c < 3; ++c) {
    const float* col = model.m + c * 4;
    longest = std::max(longest, col[0] * col[0] + col[1] * col[1] + col[2] * col[2]);
  }
  return {model.TransformPoint((mn + mx) * 0.5f), std::sqrt(longest) * half.Length()};
}

/// Alpha-blended particles (the confetti's cards) that a texture camera
/// filmed on a clear, transparent black picture, kept instead of drawn while
/// nothing has read the picture: the UI lays them straight on the screen
/// where it shows the picture pixel for pixel, and whatever else reads the
/// picture has them drawn into it first.
struct CardPicture {
  uint64_t version = 0;  ///< the texture's Version() it holds for
  Mat4 viewProj;
  std::vector<ParticleVertex> vertices;
  std::vector<uint32_t> indices;
};

void SetBlend(Material::Blend blend) {
  switch (blend) {
    case Material::Blend::Opaque:
      glDisable(GL_BLEND);
      break;
    case Material::Blend::Alpha:
      glEnable(GL_BLEND);
      // Alpha accumulates too, so a transparent render texture keeps what was drawn on it.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case Material::Blend::Additive:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
      break;
  }
}

}  // namespace

struct GlRenderer::Impl {
  struct LitProgram {
    GLuint id = 0;
    GLint viewProj, lightDir, lightColor, ambient, cameraPos, rim, lit, fog, fogShape, fogColor;
  } lit;
  struct {
    GLuint id = 0;
    GLint viewProj, cameraPos, skyTint, ground;
  } sky;
  struct {
    GLuint id = 0;
    GLint viewProj;
  } blob;
  struct {
    GLuint id = 0;
    GLint viewProj, premultiply;
  } particle;
  struct {
    GLuint id = 0;
    GLint screen, texture;
  } ui;

  std::unique_ptr<GpuCache> cache;
  // Screen cameras and the UI draw straight into the window. A frame asked
  // for (a screenshot, a test) is drawn again into this offscreen copy.
  GpuTarget frame;
  World* lastWorld = nullptr;  // what the last Render drew, for drawing it again
  GLuint instanceVbo = 0, particleVao = 0, particleVbo = 0, particleIbo = 0;
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0, emptyVao = 0, white = 0;
  std::shared_ptr<Mesh> blobQuad = Mesh::Plane(1, 1);
  std::shared_ptr<Mesh> skyDome = SkyDome();
  std::unique_ptr<RenderTexture> scratch[2];  // pictures between image effects
  // Pictures of cards not drawn yet, by the texture's id (see CardPicture).
  std::unordered_map<uint64_t, CardPicture> cardPictures;

  bool cardsPrepared = false;  // asked on the second frame; see PrepareCardsOnScreen
  UiDrawList ui_list;  // submitted for the next frame; used once
  UiDrawList shownUi;  // the last frame's, for drawing it again
  std::function<void()> present;
  int drawableW = 540, drawableH = 960;
  RenderSettings* settings = nullptr;
  RenderStats* stats = nullptr;

  // Frame scratch, kept to avoid reallocating every frame.
  std::map<BatchKey, Batch> batches;
  std::vector<std::pair<const BatchKey*, Batch*>> drawOrder;  // this camera's batches as drawn
  std::vector<Instance> instanceData;
  std::vector<ParticleVertex> particleVerts;
  std::vector<uint32_t> particleIdx;

  ~Impl() {
    cache.reset();
    GpuCache::DeleteTarget(frame);
    GLuint buffers[] = {instanceVbo, particleVbo, particleIbo, uiVbo, uiIbo};
    glDeleteBuffers(5, buffers);
    GLuint vaos[] = {particleVao, uiVao, emptyVao};
    glDeleteVertexArrays(3, vaos);
    glDeleteTextures(1, &white);
    for (GLuint p : {lit.id, sky.id, blob.id, particle.id, ui.id}) glDeleteProgram(p);
  }

  // --- GPU copies of engine objects ---

  /// Frees what went away since the last call, and what we knew of it.
  void FreeReleased() {
    for (uint64_t id : cache->FreeReleased()) cardPictures.erase(id);
  }

  void EnsureFrame() {
    if (frame.fbo && frame.width == drawableW && frame.height == drawableH) return;
    GpuCache::BuildTarget(frame, drawableW, drawableH, true);
  }

  // --- One camera ---

  void DrawCamera(World& world, Camera& cam, const GpuTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Mat4 view = cam.ViewMatrix();
    const Mat4 viewProj = cam.ProjectionMatrix() * view;
    const Vec3 camPos = cam.transform().Position();
    const uint32_t mask = cam.CullingMask();
    ++stats->cameras;

    switch (cam.GetClearFlags()) {
      case Camera::ClearFlags::Skybox:
        glClear(GL_DEPTH_BUFFER_BIT);  // the sky goes in after the opaque scene
        break;
      case Camera::ClearFlags::SolidColor: {
        Color c = cam.BackgroundColor();
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      }
      case Camera::ClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case Camera::ClearFlags::Nothing:
        break;
    }

    // Gather renderers into instanced batches.
    for (auto& [k, b] : batches) b.instances.clear(), b.depths.clear();
    const Vec3 ahead = cam.transform().Forward();
    std::vector<Instance> blobs;
    const Light* light = nullptr;
    for (Light* l : world.FindComponents<Light>())
      if (l->Enabled()) { light = l; break; }
    Vec3 lightDir = light ? light->transform().Forward() : Vec3{0.35f, -1.0f, 0.45f}.Normalized();
    const bool headlight = cam.Headlight() > 0;
    if (headlight) {
      // From over the camera's shoulder: down a little and across.
      const Transform& ct = cam.transform();
      lightDir = (ct.Forward() - ct.Up() * 0.45f - ct.Right() * 0.3f).Normalized();
    }
    const bool shadows = !headlight && (!light || light->Shadows());
    const RenderSettings& rs = *settings;
    const Frustum frustum(viewProj);

    for (MeshRenderer* r : world.FindComponents<MeshRenderer>()) {
      if (!r->Enabled() || !r->GetMesh()) continue;
      if (!(mask & (1u << (r->gameObject().Layer() & 31)))) continue;
      // Whatever lies wholly outside the view is not drawn, nor its blob.
      const Mat4 m = r->transform().LocalToWorld();
      const Mesh& mesh = *r->GetMesh();
      const auto [centre, radius] = BoundingSphere(mesh, m);
      if (frustum.MaySee(centre, radius)) {
        const Material& mat = r->GetMaterial();
        BatchKey key{cache->GeometryKey(mesh), static_cast<int>(mat.GetBlend()), static_cast<int>(mat.GetShading()),
                     mat.RimStrength()};
        Batch& b = batches[key];
        b.mesh = &mesh;
        Instance inst;
        std::copy_n(m.m, 16, inst.model);
        Color c = mat.Color();
        inst.color[0] = c.r; inst.color[1] = c.g; inst.color[2] = c.b; inst.color[3] = c.a;
        b.instances.push_back(inst);
        b.depths.push_back(Vec3::Dot(centre - camPos, ahead));
      }

      if (shadows && r->CastShadows() && lightDir.y < -0.05f) {
        Vec3 mn = mesh.BoundsMin(), mx = mesh.BoundsMax();
        Vec3 scale = r->transform().LossyScale();
        // An ellipse from the footprint of the bounds (turned with the object), or a set circle.
        float rx = r->ShadowRadius(), rz = r->ShadowRadius();
        if (rx <= 0) {
          rx = 0.6f * std::fabs((mx.x - mn.x) * scale.x);
          rz = 0.6f * std::fabs((mx.z - mn.z) * scale.z);
        }
        float height = centre.y - rs.shadowPlaneHeight;
        if (height < -0.01f) continue;  // below the ground: nothing to land on
        Vec3 ground = centre + lightDir * (height / -lightDir.y);
        // Higher objects throw fainter, wider blobs.
        float fade = std::clamp(1.0f - height / 6.0f, 0.15f, 1.0f);
        float grow = 2 * (1 + height * 0.08f);
        Vec3 fwd = r->transform().Forward();
        float yaw = std::atan2(fwd.x, fwd.z) * math::kRad2Deg;
        Mat4 bm = Mat4::TRS({ground.x, rs.shadowPlaneHeight + 0.01f, ground.z}, Quat::Euler(0, yaw, 0),
                            {rx * grow, 1, rz * grow});
        const auto [blobCentre, blobRadius] = BoundingSphere(*blobQuad, bm);
        if (!frustum.MaySee(blobCentre, blobRadius)) continue;
        Instance bi;
        std::copy_n(bm.m, 16, bi.model);
        bi.color[0] = bi.color[1] = bi.color[2] = 0;
        bi.color[3] = rs.shadowStrength * fade;
        blobs.push_back(bi);
      }
    }

    // One upload for every instance of this camera.
    NearestFirst(batches, drawOrder);
    instanceData.clear();
    for (auto& [k, b] : drawOrder) {
      b->offset = instanceData.size();
      instanceData.insert(instanceData.end(), b->instances.begin(), b->instances.end());
    }
    size_t blobOffset = instanceData.size();
    instanceData.insert(instanceData.end(), blobs.begin(), blobs.end());
    // Never an empty buffer: plain draws (the sky) read record 0 of it.
    if (instanceData.empty()) instanceData.push_back(Instance{});
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, instanceData.size() * sizeof(Instance), instanceData.data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);

    glUseProgram(lit.id);
    glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, viewProj.m);
    glUniform3f(lit.lightDir, lightDir.x, lightDir.y, lightDir.z);
    Color lc = light && !headlight ? light->Color() : Color::Hex(0xfff4e5);
    float li = headlight ? cam.Headlight() : light ? light->Intensity() : 1.0f;
    glUniform3f(lit.lightColor, lc.r * li, lc.g * li, lc.b * li);
    Color ambient = rs.ambientLight;
    if (headlight) ambient = {std::max(ambient.r, 0.45f), std::max(ambient.g, 0.45f), std::max(ambient.b, 0.45f), 1};
    glUniform3f(lit.ambient, ambient.r, ambient.g, ambient.b);
    glUniform3f(lit.cameraPos, camPos.x, camPos.y, camPos.z);
    glUniform4f(lit.fog, rs.fog ? float(static_cast<int>(rs.fogMode)) : 0.0f, rs.fogDensity, rs.fogStart, rs.fogEnd);
    glUniform3f(lit.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    const Vec3 axis = rs.fogRadial ? Vec3{} : cam.transform().Forward();
    glUniform4f(lit.fogShape, axis.x, axis.y, axis.z, std::max(0.0f, rs.fogStartDistance));

    int handedOver = stats->triangles;
    auto drawBatches = [&](bool transparent) {
      for (const auto& [k, b] : drawOrder) {
        bool isTransparent = k->blend != static_cast<int>(Material::Blend::Opaque);
        if (isTransparent != transparent) continue;
        SetBlend(static_cast<Material::Blend>(k->blend));
        glDepthMask(transparent ? GL_FALSE : GL_TRUE);
        glUniform1f(lit.rim, k->rim);
        glUniform1f(lit.lit, k->shading == static_cast<int>(Material::Shading::Lit) ? 1.0f : 0.0f);
        DrawInstanced(*b->mesh, b->offset, b->instances.size());
        // Hand the driver the opaque scene in pieces: a software
        // rasteriser's threads fill one while this thread shades and bins
        // the next, instead of waiting for the whole frame.
        if (!transparent && stats->triangles - handedOver >= kTrianglesPerFlush) {
          glFlush();
          handedOver = stats->triangles;
        }
      }
    };
    drawBatches(false);
    if (cam.GetClearFlags() == Camera::ClearFlags::Skybox) DrawSky(cam, viewProj, camPos);

    if (!blobs.empty()) {
      glUseProgram(blob.id);
      glUniformMatrix4fv(blob.viewProj, 1, GL_FALSE, viewProj.m);
      SetBlend(Material::Blend::Alpha);
      glDepthMask(GL_FALSE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1, -4);
      DrawInstanced(*blobQuad, blobOffset, blobs.size());
      glDisable(GL_POLYGON_OFFSET_FILL);
      glUseProgram(lit.id);
    }
    drawBatches(true);
    DrawParticles(world, viewProj, view, mask);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Drop batches of meshes no renderer used this frame, so the map does not grow forever.
    std::erase_if(batches, [](const auto& kv) { return kv.second.instances.empty(); });
  }

  void DrawInstanced(const Mesh& mesh, size_t first, size_t count) {
    GpuMesh& g = cache->Upload(mesh);
    if (g.indexCount == 0) return;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = first * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i)
      glVertexAttribPointer(gl::kModel0 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
    glVertexAttribPointer(gl::kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++stats->drawCalls;
    stats->triangles += static_cast<int>(g.indexCount / 3 * count);
  }

  void DrawSky(const Camera& cam, const Mat4& viewProj, Vec3 camPos) {
    // Depth-tested at the far plane: only pixels nothing else covered are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(sky.id);
    glUniformMatrix4fv(sky.viewProj, 1, GL_FALSE, viewProj.m);
    glUniform3f(sky.cameraPos, camPos.x, camPos.y, camPos.z);
    Color tint = cam.SkyMaterial().GetColor("_SkyTint"), ground = cam.SkyMaterial().GetColor("_GroundColor");
    glUniform3f(sky.skyTint, tint.r, tint.g, tint.b);
    glUniform3f(sky.ground, ground.r, ground.g, ground.b);
    GpuMesh& g = cache->Upload(*skyDome);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats->drawCalls;
    stats->triangles += g.indexCount / 3;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glUseProgram(lit.id);
  }

  /// The camera-facing cards of every `blend` particle system on `mask`'s
  /// layers, into particleVerts and particleIdx.
  void BuildParticles(World& world, const Mat4& view, uint32_t mask, Material::Blend blend) {
    // Camera right and up in world space: the rows of the view rotation.
    Vec3 right{view.m[0], view.m[4], view.m[8]}, up{view.m[1], view.m[5], view.m[9]};
    particleVerts.clear();
    particleIdx.clear();
    for (ParticleSystem* ps : world.FindComponents<ParticleSystem>()) {
      if (!ps->Enabled() || ps->Def().blend != blend || ps->ParticleCount() == 0) continue;
      if (!(mask & (1u << (ps->gameObject().Layer() & 31)))) continue;
      float look = ps->Def().sprite == ParticleSystemDef::Sprite::Square ? 1.0f : 0.0f;
      for (const auto& p : ps->Particles()) {
        Vec3 c = ps->WorldPosition(p);
        float half = ps->CurrentSize(p) * 0.5f;
        float a = p.rotation * math::kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
        Vec3 ax = (right * cs + up * sn) * half, ay = (up * cs - right * sn) * half;
        if (look > 0.5f) ay = ay * 0.6f;  // confetti cards are oblong
        Color col = ps->CurrentColor(p);
        auto base = static_cast<uint32_t>(particleVerts.size());
        particleVerts.push_back({c - ax - ay, col, {0, 0, look}});
        particleVerts.push_back({c + ax - ay, col, {1, 0, look}});
        particleVerts.push_back({c + ax + ay, col, {1, 1, look}});
        particleVerts.push_back({c - ax + ay, col, {0, 1, look}});
        particleIdx.insert(particleIdx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      }
    }
  }

  /// Draws cards with the particle program, blended by `blend`, into the
  /// bound framebuffer. `premultiply` scales their colour by their alpha once
  /// more: the look of a picture of them laid over the screen with alpha
  /// blending (the picture holds colour times alpha, blended by alpha again).
  void DrawCards(const std::vector<ParticleVertex>& verts, const std::vector<uint32_t>& indices, const Mat4& viewProj,
                 Material::Blend blend, bool premultiply) {
    glUseProgram(particle.id);
    glUniformMatrix4fv(particle.viewProj, 1, GL_FALSE, viewProj.m);
    glUniform1f(particle.premultiply, premultiply ? 1.0f : 0.0f);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(ParticleVertex), verts.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    SetBlend(blend);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats->drawCalls;
    stats->triangles += static_cast<int>(indices.size() / 3);
  }

  void DrawParticles(World& world, const Mat4& viewProj, const Mat4& view, uint32_t mask) {
    for (Material::Blend blend : {Material::Blend::Alpha, Material::Blend::Additive}) {
      BuildParticles(world, view, mask, blend);
      if (particleIdx.empty()) continue;
      DrawCards(particleVerts, particleIdx, viewProj, blend, false);
      stats->particles += static_cast<int>(particleVerts.size() / 4);
    }
  }

  /// For a camera that clears `texture` to transparent black and sees only
  /// alpha-blended particles: keeps their cards as the texture's picture
  /// instead of drawing them. False (nothing kept) for any other camera.
  bool KeepCards(World& world, Camera& cam, const RenderTexture& texture) {
    const Color bg = cam.BackgroundColor();
    if (cam.GetClearFlags() != Camera::ClearFlags::SolidColor || bg.r != 0 || bg.g != 0 || bg.b != 0 || bg.a != 0)
      return false;
    const uint32_t mask = cam.CullingMask();
    for (MeshRenderer* r : world.FindComponents<MeshRenderer>())
      if (r->Enabled() && r->GetMesh() && (mask & (1u << (r->gameObject().Layer() & 31)))) return false;
    const Mat4 view = cam.ViewMatrix();
    BuildParticles(world, view, mask, Material::Blend::Additive);
    if (!particleIdx.empty()) return false;  // light adds up in the picture: no straight look for it
    BuildParticles(world, view, mask, Material::Blend::Alpha);
    cardPictures[texture.Id()] = {texture.Version(), cam.ProjectionMatrix() * view, particleVerts, particleIdx};
    ++stats->cameras;
    stats->particles += static_cast<int>(particleVerts.size() / 4);
    return true;
  }

  /// The cards `texture` holds and has not drawn yet, if any.
  const CardPicture* KeptCards(const RenderTexture& texture) const {
    auto it = cardPictures.find(texture.Id());
    return it != cardPictures.end() && it->second.version == texture.Version() ? &it->second : nullptr;
  }

  /// Draws the cards `texture` holds into it, for anything that reads it
  /// other than the UI's pixel-for-pixel draw.
  void DrawKeptCards(const RenderTexture& texture) {
    auto it = cardPictures.find(texture.Id());
    if (it == cardPictures.end()) return;
    const CardPicture picture = std::move(it->second);
    cardPictures.erase(it);
    if (picture.version != texture.Version()) return;
    const GpuTarget target = cache->Target(texture);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!picture.indices.empty()) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      DrawCards(picture.vertices, picture.indices, picture.viewProj, Material::Blend::Alpha, false);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  /// A camera with a target texture, through its image effects if it has any:
  /// the picture goes into a scratch texture, each effect writes the next.
  void DrawTextureCamera(World& world, Camera& cam, Renderer& renderer) {
    RenderTexture& target = *cam.TargetTexture();
    std::vector<ImageEffect*> effects;
    for (const auto& c : cam.gameObject().Components())
      if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && e->Enabled()) effects.push_back(e);
    // The camera draws into the first as it would into its target, depth
    // buffer and all; the second only ever holds an effect's output, which
    // tests no depth (2 MB less at the window's size).
    for (int i = 0; i < 2 && !effects.empty(); ++i) {
      auto& s = scratch[i];
      const int depthBits = i == 0 ? target.DepthBits() : 0;
      if (!s || s->Width() != target.Width() || s->Height() != target.Height() || s->DepthBits() != depthBits)
        s = std::make_unique<RenderTexture>(target.Width(), target.Height(), depthBits);
    }
    RenderTexture& first = effects.empty() ? target : *scratch[0];
    if (!KeepCards(world, cam, first)) {
      // A camera that does not clear draws over what the picture holds.
      if (cam.GetClearFlags() == Camera::ClearFlags::SolidColor) cardPictures.erase(first.Id());
      else DrawKeptCards(first);
      DrawCamera(world, cam, cache->Target(first));
    }
    for (size_t i = 0; i < effects.size(); ++i) {
      RenderTexture& source = *scratch[i % 2];
      RenderTexture& destination = i + 1 == effects.size() ? target : *scratch[(i + 1) % 2];
      effects[i]->OnRenderImage(source, destination, renderer);
    }
  }

  void Blit(const RenderTexture& source, RenderTexture& destination) {
    // A copy of cards not drawn yet, at the same size, is the same cards.
    if (const CardPicture* kept = KeptCards(source);
        kept && source.Width() == destination.Width() && source.Height() == destination.Height()) {
      CardPicture copy = *kept;
      copy.version = destination.Version();
      cardPictures[destination.Id()] = std::move(copy);
      return;
    }
    DrawKeptCards(source);
    cardPictures.erase(destination.Id());
    const GpuTarget from = cache->Target(source);  // copies: the second lookup may move the first
    const GpuTarget to = cache->Target(destination);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.fbo);
    glBlitFramebuffer(0, 0, from.width, from.height, 0, 0, to.width, to.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++stats->drawCalls;
  }

  // --- UI ---

  GpuTarget Window() const {
    GpuTarget w;
    w.width = drawableW;
    w.height = drawableH;
    return w;
  }

  /// Every screen camera and render-texture camera, then the UI, into `screen`.
  void DrawFrame(World& world, const GpuTarget& screen, const UiDrawList& uiList, Renderer& renderer) {
    bool screenDrawn = false;
    // The very first frame (the splash, as a rule) shows as soon as it can: when the
    // UI hides the whole window, the screen cameras behind it wait for the next frame, which
    // makes the driver ready for their draws while the cover is still up. So do the
    // texture cameras when the UI shows none of their pictures (a fighter's portrait
    // waits for its next turn).
    const bool hidden = !lastWorld && UiCoversWindow(uiList, screen.width, screen.height);
    const bool picturesHidden = hidden && !UiShowsRenderTexture(uiList);
    for (Camera* cam : CamerasInRenderOrder(world)) {
      if (cam->TargetTexture()) {
        if (!picturesHidden) DrawTextureCamera(world, *cam, renderer);
      } else if (!hidden) {
        // The first screen camera only clears depth: start from black, not last frame.
        if (!screenDrawn && cam->GetClearFlags() != Camera::ClearFlags::Skybox &&
            cam->GetClearFlags() != Camera::ClearFlags::SolidColor)
          ClearToBlack(screen, GL_COLOR_BUFFER_BIT);
        DrawCamera(world, *cam, screen);
        screenDrawn = true;
      }
    }
    if (!screenDrawn) ClearToBlack(screen, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawUi(screen, uiList);
    // Asked once, on the window's second frame: later frames are not scanned for a cover.
    if (!cardsPrepared && lastWorld && screen.fbo == 0) {
      cardsPrepared = true;
      if (UiCoversWindow(uiList, screen.width, screen.height)) PrepareCardsOnScreen(screen);
    }
  }

  /// On the second frame when a cover hides it (the splash): a card of no
  /// size drawn as DrawCardsOnScreen draws them, so that the driver builds
  /// that state's variant under the cover instead of at the first confetti
  /// frame. Nothing is drawn and the frame's stats stay.
  void PrepareCardsOnScreen(const GpuTarget& screen) {
    const RenderStats kept = *stats;
    const std::vector<ParticleVertex> card(4, ParticleVertex{{0, 0, 0}, Color{0, 0, 0, 0}, {0, 0, 1}});
    glBindFramebuffer(GL_FRAMEBUFFER, screen.fbo);
    glViewport(0, 0, screen.width, screen.height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    DrawCards(card, {0, 1, 2, 0, 2, 3}, Mat4{}, Material::Blend::Alpha, true);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    *stats = kept;
  }

  /// False for a command pointing outside its list: it is skipped rather than trusted.
  static bool ValidCommand(const UiDrawList& list, const UiDrawCmd& cmd) {
    if (cmd.indexCount == 0 || size_t(cmd.firstIndex) + cmd.indexCount > list.indices.size()) return false;
    const auto range = list.indices.begin() + cmd.firstIndex;
    return std::none_of(range, range + cmd.indexCount, [&](uint32_t i) { return i >= list.vertices.size(); });
  }

  /// In the UI pass: a picture of kept cards that `cmd` shows pixel for pixel
  /// is the cards themselves, blended straight onto the screen inside the
  /// command's quad and clip, with the look the picture would have had.
  void DrawCardsOnScreen(const UiDrawList& list, const UiDrawCmd& cmd, const CardPicture& cards, const GpuTarget& screen) {
    const std::optional<std::array<int, 4>> at = PixelForPixel(list, cmd, *cmd.renderTexture);
    if (cards.indices.empty() || !at) return;  // a clear picture shows nothing
    const std::optional<QuadMap> q = StraightQuad(list, cmd);
    int x0 = int(std::round(q->x0)), y0 = int(std::round(q->y0)), x1 = int(std::round(q->x1)), y1 = int(std::round(q->y1));
    if (cmd.clip.enabled) {
      x0 = std::max(x0, cmd.clip.x), y0 = std::max(y0, cmd.clip.y);
      x1 = std::min(x1, cmd.clip.x + cmd.clip.width), y1 = std::min(y1, cmd.clip.y + cmd.clip.height);
    }
    if (x1 <= x0 || y1 <= y0) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glViewport((*at)[0], (*at)[1], (*at)[2], (*at)[3]);
    DrawCards(cards.vertices, cards.indices, cards.viewProj, Material::Blend::Alpha, true);
    // Back to the UI's own state.
    glViewport(0, 0, screen.width, screen.height);
    glUseProgram(ui.id);
    glBindVertexArray(uiVao);
  }

  static void ClearToBlack(const GpuTarget& screen, GLbitfield buffers) {
    glBindFramebuffer(GL_FRAMEBUFFER, screen.fbo);
    glViewport(0, 0, screen.width, screen.height);
    glClearColor(0, 0, 0, 1);
    glClear(buffers);
  }

  void DrawUi(const GpuTarget& screen, const UiDrawList& ui_list) {
    if (ui_list.commands.empty()) return;
    // Kept cards the UI shows other than pixel for pixel are drawn into their
    // picture first, before the UI's own state is set up.
    for (const UiDrawCmd& cmd : ui_list.commands)
      if (cmd.renderTexture && KeptCards(*cmd.renderTexture) && ValidCommand(ui_list, cmd) &&
          !PixelForPixel(ui_list, cmd, *cmd.renderTexture))
        DrawKeptCards(*cmd.renderTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, screen.fbo);
    glViewport(0, 0, screen.width, screen.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    SetBlend(Material::Blend::Alpha);
    glUseProgram(ui.id);
    glUniform2f(ui.screen, float(screen.width), float(screen.height));
    glUniform1i(ui.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, ui_list.vertices.size() * sizeof(UiVertex), ui_list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, ui_list.indices.size() * sizeof(uint32_t), ui_list.indices.data(), GL_STREAM_DRAW);
    for (const UiDrawCmd& cmd : ui_list.commands) {
      if (!ValidCommand(ui_list, cmd)) continue;
      if (const CardPicture* cards = cmd.renderTexture ? KeptCards(*cmd.renderTexture) : nullptr) {
        DrawCardsOnScreen(ui_list, cmd, *cards, screen);
        continue;
      }
      GLuint tex = white;
      if (cmd.renderTexture) tex = cache->Target(*cmd.renderTexture).color;
      else if (cmd.texture) tex = cache->Upload(*cmd.texture);
      glBindFramebuffer(GL_FRAMEBUFFER, screen.fbo);  // Target() may have bound a new one
      glBindTexture(GL_TEXTURE_2D, tex);
      const ScissorRect& clip = cmd.clip;
      if (clip.enabled) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip.x, clip.y, std::max(0, clip.width), std::max(0, clip.height));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      // Runs of solid, full-alpha triangles (panels, bars, the banner) go
      // without blending: the same pixels, with no read of what is under them.
      // (Mesa's software driver drops what it binned behind a tile they cover
      // only when no depth buffer is bound, and the window always has one.)
      const size_t end = size_t(cmd.firstIndex) + cmd.indexCount / 3 * 3;
      for (size_t run = cmd.firstIndex; run < end;) {
        const auto opaqueAt = [&](size_t t) { return !cmd.renderTexture && OpaqueTriangle(ui_list, cmd, t); };
        const bool opaque = opaqueAt(run);
        size_t next = run + 3;
        while (next < end && opaqueAt(next) == opaque) next += 3;
        if (opaque) glDisable(GL_BLEND);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(next - run), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(run * sizeof(uint32_t)));
        if (opaque) glEnable(GL_BLEND);
        ++stats->drawCalls;
        run = next;
      }
      stats->triangles += static_cast<int>(cmd.indexCount / 3);
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string* error, const std::string& programCache) {
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  Impl& m = *r->impl_;
  m.settings = &r->settings_;
  m.stats = &r->stats_;
  std::string err;
  gl::ProgramCache programs(programCache);
  auto build = [&](const char* vs, const char* fs, const char* name) {
    GLuint p = programs.Build(vs, fs, &err);
    if (!p && error) *error = std::string(name) + " " + err;
    return p;
  };
  if (!(m.lit.id = build(gl::kLitVertex, gl::kLitFragment, "mesh"))) return nullptr;
  if (!(m.sky.id = build(gl::kSkyVertex, gl::kSkyFragment, "sky"))) return nullptr;
  if (!(m.blob.id = build(gl::kBlobVertex, gl::kBlobFragment, "shadow"))) return nullptr;
  if (!(m.particle.id = build(gl::kParticleVertex, gl::kParticleFragment, "particle"))) return nullptr;
  if (!(m.ui.id = build(gl::kUiVertex, gl::kUiFragment, "ui"))) return nullptr;
  auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  auto& l = m.lit;
  l.viewProj = loc(l.id, "uViewProj");
  l.lightDir = loc(l.id, "uLightDir");
  l.lightColor = loc(l.id, "uLightColor");
  l.ambient = loc(l.id, "uAmbient");
  l.cameraPos = loc(l.id, "uCameraPos");
  l.rim = loc(l.id, "uRim");
  l.lit = loc(l.id, "uLit");
  l.fog = loc(l.id, "uFog");
  l.fogShape = loc(l.id, "uFogShape");
  l.fogColor = loc(l.id, "uFogColor");
  m.sky.viewProj = loc(m.sky.id, "uViewProj");
  m.sky.cameraPos = loc(m.sky.id, "uCameraPos");
  m.sky.skyTint = loc(m.sky.id, "uSkyTint");
  m.sky.ground = loc(m.sky.id, "uGround");
  m.blob.viewProj = loc(m.blob.id, "uViewProj");
  m.particle.viewProj = loc(m.particle.id, "uViewProj");
  m.particle.premultiply = loc(m.particle.id, "uPremultiply");
  m.ui.screen = loc(m.ui.id, "uScreen");
  m.ui.texture = loc(m.ui.id, "uTexture");

  glGenBuffers(1, &m.instanceVbo);
  m.cache = std::make_unique<GpuCache>(m.instanceVbo);
  glGenVertexArrays(1, &m.emptyVao);

  glGenVertexArrays(1, &m.particleVao);
  glGenBuffers(1, &m.particleVbo);
  glGenBuffers(1, &m.particleIbo);
  glBindVertexArray(m.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.particleVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.particleIbo);
  glEnableVertexAttribArray(gl::kPosition);
  glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(gl::kColor);
  glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  glEnableVertexAttribArray(gl::kUv);
  glVertexAttribPointer(gl::kUv, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));

  glGenVertexArrays(1, &m.uiVao);
  glGenBuffers(1, &m.uiVbo);
  glGenBuffers(1, &m.uiIbo);
  glBindVertexArray(m.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiIbo);
  glEnableVertexAttribArray(gl::kPosition);
  glVertexAttribPointer(gl::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, pos)));
  glEnableVertexAttribArray(gl::kColor);
  glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(gl::kUv);
  glVertexAttribPointer(gl::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glBindVertexArray(0);

  glGenTextures(1, &m.white);
  glBindTexture(GL_TEXTURE_2D, m.white);
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return r;
}

void GlRenderer::SetPresent(std::function<void()> present) { impl_->present = std::move(present); }

void GlRenderer::SetDrawableSize(int width, int height) {
  impl_->drawableW = std::max(1, width);
  impl_->drawableH = std::max(1, height);
}

int GlRenderer::ViewportWidth() const { return impl_->drawableW; }
int GlRenderer::ViewportHeight() const { return impl_->drawableH; }

void GlRenderer::SubmitUi(const UiDrawList& list) { impl_->ui_list = list; }

bool GlRenderer::RenderCamera(World& world, Camera& camera) {
  Impl& m = *impl_;
  m.FreeReleased();
  m.EnsureFrame();
  RenderStats saved = stats_;
  if (camera.TargetTexture()) m.DrawTextureCamera(world, camera, *this);
  else m.DrawCamera(world, camera, m.frame);
  stats_ = saved;  // an extra camera is not part of the frame's counts
  return true;
}

void GlRenderer::Blit(const RenderTexture& source, RenderTexture& destination) { impl_->Blit(source, destination); }

bool GlRenderer::ReadRenderTexture(const RenderTexture& source, Texture& out) {
  impl_->DrawKeptCards(source);
  const GpuTarget* target = impl_->cache->FindTarget(source);
  std::vector<uint8_t> rgba;
  if (!target || !GpuCache::ReadTarget(*target, rgba)) return false;
  out.Resize(target->width, target->height);
  out.MutablePixels() = std::move(rgba);
  return true;
}

bool GlRenderer::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
  Impl& m = *impl_;
  if (!m.lastWorld) return false;
  // The window's own buffer is gone once presented: draw the same frame again.
  m.EnsureFrame();
  const RenderStats saved = stats_;
  m.DrawFrame(*m.lastWorld, m.frame, m.shownUi, *this);
  stats_ = saved;
  if (!GpuCache::ReadTarget(m.frame, rgba)) return false;
  width = impl_->frame.width;
  height = impl_->frame.height;
  return true;
}

bool GlRenderer::Screenshot(const std::string& pngPath, std::string* error) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadFrame(rgba, w, h)) {
    if (error) *error = "no rendered frame to save as " + pngPath + " yet";
    return false;
  }
  // The frame's alpha is whatever blending left behind; a screenshot is opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return WritePng(pngPath, rgba, w, h, error);
}

void GlRenderer::Render(World& world) {
  Impl& m = *impl_;
  world.screen().width = m.drawableW;
  world.screen().height = m.drawableH;
  m.FreeReleased();
  stats_ = {};
  m.DrawFrame(world, m.Window(), m.ui_list, *this);
  m.lastWorld = &world;
  std::swap(m.shownUi, m.ui_list);
  m.ui_list.Clear();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (m.present) m.present();
}

}  // namespace pc
