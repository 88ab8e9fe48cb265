// Rotations, world and local poses, the child tree.
#include <gtest/gtest.h>

#include <array>
#include <string>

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

// The world pose a transform hands out is worked out again whenever anything
// in its chain moved since: a twin chain built fresh from the same numbers
// answers the very same bits after every kind of change.
TEST(TransformTree, WorldPoseFollowsEveryChangeInTheChain) {
  Services s;
  World w(s);
  auto chain = [&w](const char* name) {
    auto& top = w.CreateObject(std::string(name) + "Top");
    auto& mid = w.CreateObject("mid", &top.transform());
    auto& leaf = w.CreateObject("leaf", &mid.transform());
    top.transform().SetLocalPosition({1, 2, 3});
    mid.transform().SetLocalEulerAngles({10, 20, 30});
    leaf.transform().SetLocalPosition({0.5f, -1, 2});
    return std::array<Transform*, 3>{&top.transform(), &mid.transform(), &leaf.transform()};
  };
  auto cached = chain("cached");
  auto& elsewhere = w.CreateObject("elsewhere");
  elsewhere.transform().SetLocalPosition({-4, 0, 1});
  struct Change {
    const char* what;
    void (*apply)(std::array<Transform*, 3>&, Transform& elsewhere);
  };
  const Change changes[] = {
      {"top moves", [](auto& c, Transform&) { c[0]->SetLocalPosition({3, -1, 0}); }},
      {"middle turns", [](auto& c, Transform&) { c[1]->SetLocalEulerAngles({0, 45, 0}); }},
      {"top scales", [](auto& c, Transform&) { c[0]->SetLocalScale({2, 1, 0.5f}); }},
      {"leaf set in world space", [](auto& c, Transform&) { c[2]->SetPosition({7, 7, 7}); }},
      {"middle goes under another", [](auto& c, Transform& e) { c[1]->SetParent(&e, false); }},
      {"the other moves", [](auto&, Transform& e) { e.SetLocalEulerAngles({0, 0, 90}); }},
  };
  for (const Change& change : changes) {
    // Ask first, so a stale answer would be there to hand out.
    (void)cached[2]->Position();
    (void)cached[1]->InverseTransformPoint({1, 1, 1});
    change.apply(cached, elsewhere.transform());
    auto fresh = chain("fresh");
    fresh[0]->SetLocalPosition(cached[0]->LocalPosition());
    fresh[0]->SetLocalRotation(cached[0]->LocalRotation());
    fresh[0]->SetLocalScale(cached[0]->LocalScale());
    if (cached[1]->Parent() != cached[0]) fresh[1]->SetParent(cached[1]->Parent(), false);
    fresh[1]->SetLocalRotation(cached[1]->LocalRotation());
    fresh[2]->SetLocalPosition(cached[2]->LocalPosition());
    EXPECT_EQ(cached[2]->Position(), fresh[2]->Position()) << change.what;
    EXPECT_EQ(cached[1]->InverseTransformPoint({1, 1, 1}), fresh[1]->InverseTransformPoint({1, 1, 1})) << change.what;
    EXPECT_EQ(cached[2]->TransformPoint({0, 1, 0}), fresh[2]->TransformPoint({0, 1, 0})) << change.what;
  }
}
