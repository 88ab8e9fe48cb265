// Rotations, world and local poses, the child tree.
#include <gtest/gtest.h>

#include "platform/scene.h"
#include "platform/services.h"

using namespace pc;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Rotation, EulerRoundTripsForTheCameraPoses) {
  const Vec3 angles[] = {{16.771f, 0, 0}, {16.771f, 46.316f, 0}, {16.771f, 358.92f, 0}, {16.771f, 352, 0},
                         {0, 0, 350},     {30, 200, 10},          {0, 0, 0}};
  for (Vec3 a : angles) {
    Vec3 back = Quat::Euler(a).EulerAngles();
    EXPECT_LT(Quat::Angle(Quat::Euler(back), Quat::Euler(a)), 0.01f) << a.x << "," << a.y << "," << a.z;
    ExpectNear(back, a, 2e-3f);
  }
  // The player's camera pose pitches down and turns right (x right, y up, z forward).
  Vec3 f = Quat::Euler(16.771f, 46.316f, 0) * Vec3::Forward();
  EXPECT_LT(f.y, 0);
  EXPECT_GT(f.x, 0);
  EXPECT_GT(f.z, 0);
}

TEST(Rotation, LookRotationPointsForwardAtTheTarget) {
  Vec3 dir = Vec3{3, -1, 2}.Normalized();
  ExpectNear(Quat::LookRotation(dir) * Vec3::Forward(), dir);
  ExpectNear(Quat::LookRotation(Vec3::Up()) * Vec3::Forward(), Vec3::Up());  // no NaN looking straight up
}

TEST(TransformTree, WorldPoseGoesThroughParents) {
  Services s;
  World w(s);
  auto& parent = w.CreateObject("parent");
  parent.transform().SetPosition({1, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  auto& child = w.CreateObject("child", &parent.transform());
  child.transform().SetLocalPosition({0, 0, 1});
  // Turned 90 degrees about y, forward becomes +x; scale doubles the offset.
  ExpectNear(child.transform().Position(), {3, 0, 0});
  child.transform().SetPosition({1, 0, 4});
  ExpectNear(child.transform().LocalPosition(), {-2, 0, 0});
  ExpectNear(parent.transform().InverseTransformPoint(child.transform().Position()), child.transform().LocalPosition());

  // Re-parenting keeps the world pose unless told not to.
  Vec3 before = child.transform().Position();
  child.transform().SetParent(nullptr);
  ExpectNear(child.transform().Position(), before);
  child.transform().SetParent(&parent.transform(), false);
  ExpectNear(child.transform().LocalPosition(), before);

  // A parent cannot go under its own child.
  parent.transform().SetParent(&child.transform());
  EXPECT_EQ(parent.transform().Parent(), nullptr);
}

TEST(TransformTree, FindSiblingsAndVersion) {
  Services s;
  World w(s);
  auto& root = w.CreateObject("root");
  auto& coins = w.CreateObject("Coins", &root.transform());
  auto& txt = w.CreateObject("CoinsTxt", &coins.transform());
  auto& other = w.CreateObject("Other", &root.transform());
  txt.SetActive(false);
  EXPECT_EQ(root.transform().Find("Coins/CoinsTxt"), &txt.transform());  // inactive found too
  EXPECT_EQ(root.transform().Find("Coins/Missing"), nullptr);
  EXPECT_EQ(root.transform().Find("Other"), &other.transform());

  EXPECT_EQ(other.transform().SiblingIndex(), 1);
  other.transform().SetSiblingIndex(0);
  EXPECT_EQ(root.transform().Child(0), &other.transform());
  coins.transform().SetAsFirstSibling();
  EXPECT_EQ(root.transform().Child(0), &coins.transform());
  other.transform().SetAsLastSibling();
  EXPECT_EQ(root.transform().Child(1), &other.transform());

  uint64_t v = txt.transform().Version();
  root.transform().SetLocalPosition({0, 1, 0});
  EXPECT_GT(txt.transform().Version(), v);  // a parent moved
  v = txt.transform().Version();
  other.transform().SetLocalPosition({5, 0, 0});
  EXPECT_EQ(txt.transform().Version(), v);  // a sibling did not
}
