// Camera projections: world to viewport and back, rays through screen points,
// and which camera counts as the main one.
#include <gtest/gtest.h>

#include "platform/rendering.h"
#include "platform/services.h"

namespace pc {
namespace {

// Compares each component separately with an absolute tolerance, so the error in distance can be
// slightly larger than eps.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
 protected:
  // The pose is set before the camera is added; the camera's size comes from the world's screen
  // unless a test gives it a target texture.
  Camera& Make(Vec3 pos, Vec3 euler, const char* name = "Camera") {
    auto& o = world.CreateObject(name);
    o.transform().SetPosition(pos);
    o.transform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
  }
  Services services;
  // The world is built from services, so it must be declared after it: members are built in order
  // of declaration and destroyed in reverse.
  World world{services};
};

TEST_F(CameraTest, PointsAheadLandInTheMiddleAndAxesPointTheRightWay) {
  Camera& cam = Make({0, 0, 0}, {0, 0, 0});
  // Viewport x and y run from 0 to 1 across the view, so the middle is 0.5, and z is the distance
  // in front of the camera.
  ExpectNear(cam.WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10});
  Vec3 right = cam.WorldToViewportPoint({1, 0, 10}), up = cam.WorldToViewportPoint({0, 1, 10});
  EXPECT_GT(right.x, 0.5f) << "+x is to the right on screen";
  EXPECT_GT(up.y, 0.5f) << "+y is up on screen";
  EXPECT_LT(cam.WorldToViewportPoint({0, 0, -3}).z, 0) << "behind the camera";

  // The top edge of the view sits at half the field of view.
  float t = std::tan(30 * math::kDeg2Rad);
  // Half of a 60 degree vertical view is 30 degrees, so at distance 10 the top edge is 10 * 0.577
  // = 5.77 up.
  EXPECT_NEAR(cam.WorldToViewportPoint({0, 10 * t, 10}).y, 1.0f, 1e-4f);
  float aspect = 540.0f / 960.0f;
  // The horizontal edge is narrower by the aspect of the 540 by 960 screen: 5.77 * 0.5625 = 3.25.
  EXPECT_NEAR(cam.WorldToViewportPoint({10 * t * aspect, 0, 10}).x, 1.0f, 1e-4f);
}

TEST_F(CameraTest, ViewportRoundTripsAtTheGamesPoses) {
  struct Pose {
    Vec3 position, euler;
    int width, height;
  };
  const Pose poses[] = {
      {{0, 3.26f, -10.61f}, {16.771f, 0, 0}, 540, 960},
      {{-7.22f, 3.26f, -6.79f}, {16.771f, 46.316f, 0}, 540, 960},
      {{-7.22f, 3.26f, -6.79f}, {16.771f, 46.316f, 0}, 1920, 1080},
      {{2, 1, 3}, {-30, 200, 15}, 300, 300},
  };
  const Vec3 points[] = {{0, 1.5f, 0}, {0.4f, 2.6f, 1.8f}, {-1, 0, 2}, {3, 2, 5}};
  for (const Pose& pose : poses) {
    world.screen().width = pose.width;
    world.screen().height = pose.height;
    Camera& cam = Make(pose.position, pose.euler);
    for (Vec3 p : points) {
      SCOPED_TRACE(testing::Message() << "camera at " << pose.position.x << "," << pose.position.z << " point "
                                      << p.x << "," << p.y << "," << p.z);
      Vec3 v = cam.WorldToViewportPoint(p);
      // The way back works because z carries the depth; x and y alone would only fix a ray.
      ExpectNear(cam.ViewportToWorldPoint(v), p);
      Vec3 s = cam.WorldToScreenPoint(p);
      EXPECT_NEAR(s.x, v.x * pose.width, 1e-2f);
      ExpectNear(cam.ScreenToWorldPoint(s), p);
      // The ray through the point's pixel passes through the point.
      Ray ray = cam.ScreenPointToRay(s);
      // Unit length is what lets the dot product below be read as a distance along the ray.
      EXPECT_NEAR(Vec3::Dot(ray.direction, ray.direction), 1.0f, 1e-4f);
      Vec3 toPoint = p - ray.origin;
      // Projects the point onto the ray. If the nearest spot on the ray is the point itself, the
      // ray goes through it.
      float along = Vec3::Dot(toPoint, ray.direction);
      ExpectNear(ray.At(along), p, 2e-3f);
    }
    world.Destroy(cam.gameObject());
    world.Step(1.0f / 60);
  }
}

TEST_F(CameraTest, RenderTextureSetsTheAspectAndPixelSize) {
  Camera& cam = Make({0, 0, 0}, {0, 0, 0});
  // The texture's size replaces the screen's for this camera: 200 / 100 gives an aspect of 2, and
  // a point straight ahead lands at pixel (100, 50).
  cam.SetTargetTexture(std::make_shared<RenderTexture>(200, 100));
  EXPECT_EQ(cam.PixelWidth(), 200);
  EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
  Vec3 s = cam.WorldToScreenPoint({0, 0, 5});
  EXPECT_NEAR(s.x, 100, 1e-3f);
  EXPECT_NEAR(s.y, 50, 1e-3f);
}

TEST_F(CameraTest, MainPrefersTheTaggedCameraThenAScreenCamera) {
  EXPECT_EQ(Camera::Main(world), nullptr);
  Camera& offscreen = Make({0, 0, 0}, {0, 0, 0}, "Particles");
  offscreen.SetTargetTexture(std::make_shared<RenderTexture>(8, 8));
  EXPECT_EQ(Camera::Main(world), nullptr) << "a camera filming into a texture is never the main one";
  Camera& plain = Make({0, 0, 0}, {0, 0, 0}, "Plain");
  EXPECT_EQ(Camera::Main(world), &plain);
  Camera& tagged = Make({0, 0, 0}, {0, 0, 0}, "Main");
  tagged.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(world), &tagged);
  // An inactive camera loses its claim even with the tag, so the choice falls back to the untagged
  // screen camera.
  tagged.gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(world), &plain);

  plain.SetDepth(5);
  offscreen.SetDepth(-1);
  // The inactive tagged camera drops out, leaving two. Lower depth comes first, so -1 goes before
  // 5, and the texture camera is included although it can never be the main one.
  auto order = CamerasInRenderOrder(world);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], &offscreen);
}

}  // namespace
}  // namespace pc
