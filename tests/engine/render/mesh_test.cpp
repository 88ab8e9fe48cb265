// Primitive meshes: closed, facing outwards, the right size; merges keep
// placement, colour and winding.
#include <gtest/gtest.h>

#include <functional>

#include "platform/rendering.h"

namespace pc {
namespace {

/// Every triangle of a shape centred on the origin must be counter-clockwise
/// seen from outside: in our left-handed frame its plain cross product points
/// inwards, and its vertex normals outwards.
void ExpectFacingOut(const Mesh& m) {
  // Without this, an empty mesh would pass, because the loop below would find nothing wrong.
  ASSERT_GT(m.TriangleCount(), 0);
  ASSERT_EQ(m.indices.size() % 3, 0u);
  int bad = 0, badNormals = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    // at() throws on an index past the vertices, so a broken index fails the test instead of
    // reading stray memory.
    const auto& a = m.vertices.at(m.indices[i]);
    const auto& b = m.vertices.at(m.indices[i + 1]);
    const auto& c = m.vertices.at(m.indices[i + 2]);
    // The triangle's middle, seen from the origin, serves as the outward direction. This only
    // works for shapes centred on the origin that do not fold back on themselves.
    Vec3 centre = (a.position + b.position + c.position) / 3;
    Vec3 cross = Vec3::Cross(b.position - a.position, c.position - a.position);
    // Zero counts as bad too, so a triangle with no area fails. For a box's top face the middle
    // points up, so the cross product must point down.
    if (Vec3::Dot(cross, centre) >= 0) ++bad;
    if (Vec3::Dot(a.normal, centre) <= 0) ++badNormals;
  }
  EXPECT_EQ(bad, 0) << "triangles wound inside out";
  EXPECT_EQ(badNormals, 0) << "normals pointing in";
}

TEST(Mesh, PrimitivesFaceOutAndHaveTheirSize) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vec3 size;
  };
  // The odd cases pin down limits: a rounding radius of 5 must not change a unit box, and a
  // capsule of height 0.2 with radius 0.5 becomes a sphere 1 m tall. Capsule height includes the
  // caps. The hexagon has corners on the x axis, so its depth is 2 * 0.5 * sin 60 = 0.866.
  const Case cases[] = {
      {"box", Mesh::Box({2, 1, 3}), {2, 1, 3}},
      {"rounded box", Mesh::RoundedBox({2, 1, 3}, 0.3f, 4), {2, 1, 3}},
      {"rounded box, radius too big", Mesh::RoundedBox({1, 1, 1}, 5, 4), {1, 1, 1}},
      {"sphere", Mesh::Sphere(0.5f, 16), {1, 1, 1}},
      {"capsule", Mesh::Capsule(0.5f, 3, 12), {1, 3, 1}},
      {"capsule shorter than its caps", Mesh::Capsule(0.5f, 0.2f, 12), {1, 1, 1}},
      {"hexagonal cylinder", Mesh::Cylinder(0.5f, 2, 6), {1, 2, 0.866f}},
      {"cone", Mesh::Cone(0.5f, 2, 8), {1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFacingOut(*c.mesh);
    Vec3 extent = c.mesh->BoundsMax() - c.mesh->BoundsMin();
    EXPECT_NEAR(extent.x, c.size.x, 1e-3f);
    EXPECT_NEAR(extent.y, c.size.y, 1e-3f);
    EXPECT_NEAR(extent.z, c.size.z, 2e-3f);
    for (const auto& v : c.mesh->vertices) EXPECT_NEAR(v.normal.Length(), 1.0f, 1e-3f);
  }
}

TEST(Mesh, PlaneFacesUp) {
  auto plane = Mesh::Plane(4, 2);
  ASSERT_EQ(plane->TriangleCount(), 2);
  for (size_t i = 0; i < plane->indices.size(); i += 3) {
    const auto& v = plane->vertices;
    Vec3 cross = Vec3::Cross(v[plane->indices[i + 1]].position - v[plane->indices[i]].position,
                             v[plane->indices[i + 2]].position - v[plane->indices[i]].position);
    EXPECT_LT(cross.y, 0) << "counter-clockwise seen from above";
  }
  // The plane is centred on the origin with its first size along x and its second along z, so 4 by
  // 2 ends at (2, 0, 1).
  EXPECT_EQ(plane->BoundsMax(), (Vec3{2, 0, 1}));
}

TEST(Mesh, MergeBakesPlacementColourAndWinding) {
  auto box = Mesh::Box({1, 1, 1});
  Mat4 moved = Mat4::TRS({10, 0, 0}, Quat::Euler(0, 90, 0), {2, 1, 1});
  // A negative scale on one axis turns triangles inside out, so the merge has to reverse their
  // index order to keep them facing out.
  Mat4 mirrored = Mat4::TRS({-10, 0, 0}, Quat{}, {-1, 1, 1});
  // The entry with no mesh must be skipped, which is why the counts below expect two boxes and not
  // three.
  auto merged = Mesh::Merge({{box, moved, Color::Red()}, {nullptr, {}, Color::White()}, {box, mirrored, Color::White()}});
  ASSERT_EQ(merged->vertices.size(), box->vertices.size() * 2);
  ASSERT_EQ(merged->TriangleCount(), box->TriangleCount() * 2);
  EXPECT_EQ(merged->vertices[0].color, Color::Red());

  // The first copy is rotated a quarter turn, so its 2 m width lies along z.
  EXPECT_NEAR(merged->BoundsMin().x, -10.5f, 1e-4f);
  // The rotated copy sits at x = 10 and its 1 m depth now lies along x, so it ends at 10.5, while
  // its 2 m width reaches z = 1.
  EXPECT_NEAR(merged->BoundsMax().x, 10.5f, 1e-4f);
  EXPECT_NEAR(merged->BoundsMax().z, 1.0f, 1e-4f);

  // Each copy still faces out from its own centre, mirrored one included.
  for (size_t i = 0; i < merged->indices.size(); i += 3) {
    const auto& v = merged->vertices;
    Vec3 a = v[merged->indices[i]].position, b = v[merged->indices[i + 1]].position, c = v[merged->indices[i + 2]].position;
    Vec3 tri = (a + b + c) / 3;
    // Takes off the centre of the copy this triangle belongs to, told apart by the sign of x, so
    // the facing check is again relative to the box's own middle.
    Vec3 centre = tri - Vec3{tri.x > 0 ? 10.0f : -10.0f, 0, 0};
    EXPECT_LT(Vec3::Dot(Vec3::Cross(b - a, c - a), centre), 0);
    EXPECT_GT(Vec3::Dot(v[merged->indices[i]].normal, centre), 0);
  }
}

TEST(Mesh, EditsBumpTheVersionAndBounds) {
  auto m = Mesh::Box();
  uint64_t v = m->Version();
  // Reading the bounds before the edit means a remembered value would be caught as stale at the
  // end.
  EXPECT_NEAR(m->BoundsMax().y, 0.5f, 1e-5f);
  for (auto& vert : m->vertices) vert.position.y *= 4;
  // Vertices are edited in place, so the mesh has to be told; this call is what moves the version
  // on and makes the bounds follow.
  m->MarkDirty();
  EXPECT_NE(m->Version(), v);
  EXPECT_NEAR(m->BoundsMax().y, 2.0f, 1e-5f);
  // Ids belong to the mesh object and not to its contents, so another box gets a different one.
  EXPECT_NE(Mesh::Box()->Id(), m->Id());
}

}  // namespace
}  // namespace pc
