// Where the camera may go: out of the people, and for the measurement a view
// that holds the board and the thrown body together.
#include <gtest/gtest.h>

#include <cmath>

#include "game/presentation/camera_guard.h"
#include "game/presentation/camera_poses.h"

namespace game {
namespace {

TEST(CameraGuard, LiftsOverAFigureAndBacksOutOfABody) {
  const std::vector<StandingObstacle> fan{{.base = {0, -2.57f, 0}, .radius = 0.8f, .height = 3.3f}};
  const std::vector<BodyObstacle> limb{{.centre = {10, 0, 0}, .radius = 0.9f}};
  struct Case {
    const char* what;
    pc::Vec3 camera;
    pc::Vec3 expected;
  };
  const Case cases[] = {
      {"inside a spectator: over its head", {0.3f, -1, 0}, {0.3f, -2.57f + 3.3f + 0.15f, 0}},
      {"beside one: left alone", {2, -1, 0}, {2, -1, 0}},
      {"above one: left alone", {0, 2, 0}, {0, 2, 0}},
      {"in a limb: straight out", {10.5f, 0, 0}, {11.05f, 0, 0}},
      {"on its centre: up", {10, 0, 0}, {10, 1.05f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pc::Vec3 got = KeepClear(c.camera, fan, limb);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(got.z, c.expected.z, 1e-4f);
  }
}

/// Degrees between the camera's line of sight and the way to `p`, split into
/// across (horizontal) and up-down.
void ExpectInView(const CameraShot& shot, pc::Vec3 p, const char* what) {
  const pc::Vec3 look = (shot.lookAt - shot.position).Normalized();
  const pc::Vec3 to = (p - shot.position).Normalized();
  const float yawLook = std::atan2(look.x, look.z), yawTo = std::atan2(to.x, to.z);
  const float across = std::fabs(yawTo - yawLook) * 57.29578f;
  const float pitch = std::fabs(std::asin(to.y) - std::asin(look.y)) * 57.29578f;
  // A 540x960 view: 60 degrees tall, about 36 across; both kept well inside.
  EXPECT_LT(across, 14) << what;
  EXPECT_LT(pitch, 24) << what;
}

TEST(RulerView, TheBoardStandsBesideTheBodyAndTheViewHoldsBoth) {
  const pc::Vec3 bodies[] = {{0.3f, -2.3f, 20}, {-4.5f, -2.3f, 17}, {6, -2.3f, 60}, {2, -2.4f, 120}};
  for (const pc::Vec3& body : bodies) {
    SCOPED_TRACE(body.x);
    const pc::Vec3 board = RulerSpot(body, -3);
    EXPECT_FLOAT_EQ(board.y, -3);
    EXPECT_FLOAT_EQ(board.z, body.z);
    EXPECT_NEAR(std::fabs(board.x - body.x), 2.6f, 1e-4f);
    if (std::fabs(body.x - 0.3f) > 0.01f) {
      EXPECT_GT((board.x - body.x) * (0.3f - body.x), 0) << "on the side of the lane's middle";
    }

    const CameraShot shot = RulerShot(board, body);
    ExpectInView(shot, body, "the body");
    ExpectInView(shot, board + pc::Vec3{0, 1.4f, 0}, "the board");
    EXPECT_GT(shot.position.y, -2.57f + 3.5f) << "over the spectators' heads";
    EXPECT_LE(std::fabs(shot.position.x - 0.3f), kLaneHalfWidth) << "inside the lane";
    EXPECT_LT(shot.position.z, std::min(body.z, board.z)) << "from the table's side";
  }
}

}  // namespace
}  // namespace game
