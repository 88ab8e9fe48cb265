#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/rendering.h"

namespace pc {

namespace render_detail {
bool ReleasedIdsWatched();  // texture.cpp
}  // namespace render_detail
namespace {

constexpr float kPi = 3.14159265358979f;

// Meshes are plain data, so a scene loader's worker may build them: ids and
// the released list are safe to touch from any thread.
uint64_t NextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

struct ReleasedList {
  std::mutex mutex;
  std::vector<uint64_t> ids;
};
ReleasedList& ReleasedMeshes() {
  // Never freed: textures and meshes held by other statics die after it would.
  static auto* list = new ReleasedList();
  return *list;
}

int ClampSegments(int segments) { return std::clamp(segments, 3, 128); }

/// Builds a mesh and takes care of winding: each triangle is turned so that
/// it is counter-clockwise seen from the side its vertex normals point to.
/// In our left-handed frame that means the plain cross product points inwards.
class MeshBuilder {
 public:
  MeshBuilder() : mesh_(std::make_shared<Mesh>()) {}

  uint32_t Vertex(Vec3 p, Vec3 n) {
    mesh_->vertices.push_back({p, n.Normalized(), Color::White()});
    return static_cast<uint32_t>(mesh_->vertices.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh_->vertices;
    Vec3 face = Vec3::Cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (face.LengthSquared() < 1e-14f) return;  // degenerate (pole of a sphere)
    Vec3 n = v[a].normal + v[b].normal + v[c].normal;
    if (Vec3::Dot(face, n) > 0) std::swap(b, c);
    mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  /// A (rows x cols) grid of vertices laid out row by row, joined by quads.
  void Grid(uint32_t first, int rows, int cols) {
    for (int r = 0; r + 1 < rows; ++r)
      for (int c = 0; c + 1 < cols; ++c) {
        uint32_t i = first + r * cols + c;
        Quad(i, i + 1, i + cols + 1, i + cols);
      }
  }
  std::shared_ptr<Mesh> Done() {
    mesh_->MarkDirty();
    return std::move(mesh_);
  }

 private:
  std::shared_ptr<Mesh> mesh_;
};

/// Sphere-like surface split at the equator: the upper half is raised by
/// `lift` (a capsule's straight part), the lower half lowered by it.
std::shared_ptr<Mesh> RoundShape(float radius, float lift, int segments) {
  MeshBuilder b;
  int lon = ClampSegments(segments);
  int half = std::max(2, lon / 4);  // rings per hemisphere
  uint32_t first = 0;
  int rows = 0;
  for (int hemi = 0; hemi < 2; ++hemi) {
    for (int i = 0; i <= half; ++i) {
      // Upper hemisphere from the pole down to the equator, then the lower
      // from the equator down to its pole; the equator appears twice.
      float phi = hemi == 0 ? (kPi / 2) * (1 - float(i) / half) : -(kPi / 2) * (float(i) / half);
      float y = std::sin(phi), ring = std::cos(phi);
      float offset = hemi == 0 ? lift : -lift;
      for (int j = 0; j <= lon; ++j) {
        float theta = 2 * kPi * float(j) / lon;
        Vec3 n{ring * std::cos(theta), y, ring * std::sin(theta)};
        uint32_t idx = b.Vertex(n * radius + Vec3{0, offset, 0}, n);
        if (hemi == 0 && i == 0 && j == 0) first = idx;
      }
      ++rows;
    }
  }
  b.Grid(first, rows, lon + 1);
  return b.Done();
}

}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}
Mesh::~Mesh() {
  // Without a GPU backend to drain them, ids would pile up for good: a fighter
  // rebuilt after every slap leaves dozens of meshes behind.
  if (!render_detail::ReleasedIdsWatched()) return;
  ReleasedList& released = ReleasedMeshes();
  std::lock_guard lock(released.mutex);
  released.ids.push_back(id_);
}

std::vector<uint64_t> TakeReleasedMeshIds() {
  ReleasedList& released = ReleasedMeshes();
  std::lock_guard lock(released.mutex);
  return std::exchange(released.ids, {});
}

void Mesh::ComputeBounds() const {
  if (bounds_) return;
  if (vertices.empty()) {
    min_ = max_ = {};
  } else {
    min_ = max_ = vertices[0].position;
    for (const auto& v : vertices) {
      min_ = {std::min(min_.x, v.position.x), std::min(min_.y, v.position.y), std::min(min_.z, v.position.z)};
      max_ = {std::max(max_.x, v.position.x), std::max(max_.y, v.position.y), std::max(max_.z, v.position.z)};
    }
  }
  bounds_ = true;
}

Vec3 Mesh::BoundsMin() const { ComputeBounds(); return min_; }
Vec3 Mesh::BoundsMax() const { ComputeBounds(); return max_; }

std::shared_ptr<Mesh> Mesh::Box(Vec3 size) { return RoundedBox(size, 0, 1); }

std::shared_ptr<Mesh> Mesh::RoundedBox(Vec3 size, float radius, int segments) {
  Vec3 h = {std::fabs(size.x) / 2, std::fabs(size.y) / 2, std::fabs(size.z) / 2};
  float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  int steps = r > 0 ? std::clamp(segments, 1, 32) : 0;
  Vec3 in = h - Vec3{r, r, r};

  // Samples along one face axis: the rounded zone at each end, the flat middle between.
  auto samples = [&](float halfSize, float inner) {
    if (steps == 0) return std::vector<float>{-halfSize, halfSize};
    std::vector<float> s;
    for (int k = 0; k <= steps; ++k) s.push_back(-halfSize + (halfSize - inner) * float(k) / steps);
    for (int k = 0; k <= steps; ++k) {
      float v = inner + (halfSize - inner) * float(k) / steps;
      if (v > s.back() + 1e-6f) s.push_back(v);
    }
    return s;
  };

  MeshBuilder b;
  // Each face: axis a is its normal, u and v span it.
  struct Face { int a, u, v; float sign; };
  const Face faces[] = {{0, 1, 2, 1}, {0, 1, 2, -1}, {1, 0, 2, 1}, {1, 0, 2, -1}, {2, 0, 1, 1}, {2, 0, 1, -1}};
  auto at = [](const Vec3& p, int i) { return i == 0 ? p.x : (i == 1 ? p.y : p.z); };
  auto set = [](Vec3& p, int i, float val) { (i == 0 ? p.x : (i == 1 ? p.y : p.z)) = val; };
  for (const Face& f : faces) {
    auto us = samples(at(h, f.u), at(in, f.u));
    auto vs = samples(at(h, f.v), at(in, f.v));
    uint32_t first = 0;
    for (size_t i = 0; i < vs.size(); ++i)
      for (size_t j = 0; j < us.size(); ++j) {
        Vec3 p;
        set(p, f.a, f.sign * at(h, f.a));
        set(p, f.u, us[j]);
        set(p, f.v, vs[i]);
        Vec3 inner{std::clamp(p.x, -in.x, in.x), std::clamp(p.y, -in.y, in.y), std::clamp(p.z, -in.z, in.z)};
        Vec3 n;
        set(n, f.a, f.sign);
        Vec3 pos = p;
        if (r > 0) {
          n = (p - inner).Normalized();
          pos = inner + n * r;
        }
        uint32_t idx = b.Vertex(pos, n);
        if (i == 0 && j == 0) first = idx;
      }
    b.Grid(first, static_cast<int>(vs.size()), static_cast<int>(us.size()));
  }
  return b.Done();
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments) { return RoundShape(radius, 0, segments); }

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
  float lift = std::max(0.0f, height / 2 - radius);
  return RoundShape(radius, lift, segments);
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  MeshBuilder b;
  int n = ClampSegments(segments);
  float hy = height / 2;
  uint32_t side = 0;
  for (int row = 0; row < 2; ++row)
    for (int j = 0; j <= n; ++j) {
      float t = 2 * kPi * float(j) / n;
      Vec3 dir{std::cos(t), 0, std::sin(t)};
      uint32_t idx = b.Vertex(dir * radius + Vec3{0, row == 0 ? hy : -hy, 0}, dir);
      if (row == 0 && j == 0) side = idx;
    }
  b.Grid(side, 2, n + 1);
  for (float sign : {1.0f, -1.0f}) {
    uint32_t centre = b.Vertex({0, sign * hy, 0}, {0, sign, 0});
    for (int j = 0; j < n; ++j) {
      float t0 = 2 * kPi * float(j) / n, t1 = 2 * kPi * float(j + 1) / n;
      uint32_t a = b.Vertex({std::cos(t0) * radius, sign * hy, std::sin(t0) * radius}, {0, sign, 0});
      uint32_t c = b.Vertex({std::cos(t1) * radius, sign * hy, std::sin(t1) * radius}, {0, sign, 0});
      b.Triangle(centre, a, c);
    }
  }
  return b.Done();
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
  MeshBuilder b;
  int n = ClampSegments(segments);
  float hy = height / 2;
  // Side normals lean up by the slope; each side quad gets its own apex vertex
  // so the shading runs smoothly round and not into one averaged point.
  float slope = height > 0 ? radius / height : 0;
  for (int j = 0; j < n; ++j) {
    float t0 = 2 * kPi * float(j) / n, t1 = 2 * kPi * float(j + 1) / n, tm = (t0 + t1) / 2;
    auto normal = [&](float t) { return Vec3{std::cos(t), slope, std::sin(t)}; };
    uint32_t a = b.Vertex({std::cos(t0) * radius, -hy, std::sin(t0) * radius}, normal(t0));
    uint32_t c = b.Vertex({std::cos(t1) * radius, -hy, std::sin(t1) * radius}, normal(t1));
    uint32_t apex = b.Vertex({0, hy, 0}, normal(tm));
    b.Triangle(a, c, apex);
  }
  uint32_t centre = b.Vertex({0, -hy, 0}, {0, -1, 0});
  for (int j = 0; j < n; ++j) {
    float t0 = 2 * kPi * float(j) / n, t1 = 2 * kPi * float(j + 1) / n;
    uint32_t a = b.Vertex({std::cos(t0) * radius, -hy, std::sin(t0) * radius}, {0, -1, 0});
    uint32_t c = b.Vertex({std::cos(t1) * radius, -hy, std::sin(t1) * radius}, {0, -1, 0});
    b.Triangle(centre, a, c);
  }
  return b.Done();
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions) {
  MeshBuilder b;
  int n = std::clamp(subdivisions, 1, 256);
  uint32_t first = 0;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      uint32_t idx = b.Vertex({width * (float(j) / n - 0.5f), 0, depth * (float(i) / n - 0.5f)}, {0, 1, 0});
      if (i == 0 && j == 0) first = idx;
    }
  b.Grid(first, n + 1, n + 1);
  return b.Done();
}

std::shared_ptr<Mesh> Mesh::Merge(const std::vector<Part>& parts) {
  auto out = std::make_shared<Mesh>();
  // At their final size from the start: grown by doubling, a fighter's merged
  // meshes held up to twice their vertices for as long as the fighter lives.
  size_t vertexCount = 0, indexCount = 0;
  for (const Part& part : parts) {
    if (!part.mesh) continue;
    vertexCount += part.mesh->vertices.size();
    indexCount += part.mesh->indices.size() / 3 * 3;
  }
  out->vertices.reserve(vertexCount);
  out->indices.reserve(indexCount);
  for (const Part& part : parts) {
    if (!part.mesh) continue;
    const Mat4& m = part.transform;
    Mat4 inv = m.Inverse();
    // Normals go through the inverse transpose so that squashed spheres stay lit right.
    auto normal = [&](Vec3 n) {
      return Vec3{inv.m[0] * n.x + inv.m[1] * n.y + inv.m[2] * n.z, inv.m[4] * n.x + inv.m[5] * n.y + inv.m[6] * n.z,
                  inv.m[8] * n.x + inv.m[9] * n.y + inv.m[10] * n.z}
          .Normalized();
    };
    Vec3 c0{m.m[0], m.m[1], m.m[2]}, c1{m.m[4], m.m[5], m.m[6]}, c2{m.m[8], m.m[9], m.m[10]};
    bool mirrored = Vec3::Dot(Vec3::Cross(c0, c1), c2) < 0;
    auto base = static_cast<uint32_t>(out->vertices.size());
    for (const MeshVertex& v : part.mesh->vertices) {
      Color c{v.color.r * part.color.r, v.color.g * part.color.g, v.color.b * part.color.b, v.color.a * part.color.a};
      out->vertices.push_back({m.TransformPoint(v.position), normal(v.normal), c});
    }
    const auto& idx = part.mesh->indices;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      // A mirroring transform turns the winding over; turn it back.
      if (mirrored)
        out->indices.insert(out->indices.end(), {base + idx[i], base + idx[i + 2], base + idx[i + 1]});
      else
        out->indices.insert(out->indices.end(), {base + idx[i], base + idx[i + 1], base + idx[i + 2]});
    }
  }
  out->MarkDirty();
  return out;
}

}  // namespace pc
