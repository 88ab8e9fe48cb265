#include "game/presentation/camera_poses.h"

#include <algorithm>

namespace game {

std::optional<CameraPose> CameraPoseFor(CameraView view) {
  switch (view) {
    case CameraView::FRONT:
    case CameraView::OPPONENT: return kFrontCameraPose;
    case CameraView::PLAYER: return kPlayerCameraPose;
    default: return std::nullopt;
  }
}

pc::Vec3 RulerSpot(pc::Vec3 body, float y) {
  constexpr float kBeside = 2.6f;
  // The lane's middle runs down the stand's line (x 0.3).
  const float side = body.x > 0.3f ? -1.0f : 1.0f;
  return {body.x + side * kBeside, y, body.z};
}

CameraShot RulerShot(pc::Vec3 board, pc::Vec3 body) {
  // The board's middle is about 1.4 m over its foot.
  const pc::Vec3 boardMiddle = board + pc::Vec3{0, 1.4f, 0};
  const pc::Vec3 lookAt = (boardMiddle + body) * 0.5f;
  const float spread = pc::Vec3::Distance(boardMiddle, body);
  // Back far enough that both sit well inside the narrow side of a portrait view.
  const float back = std::max(8.0f, 3.2f * spread);
  pc::Vec3 position = lookAt + pc::Vec3{0, 0.75f * back, -back};
  // Well inside the lane, so the nearest spectators stay out of the foreground.
  position.x = std::clamp(position.x, 0.3f - kLaneHalfWidth * 0.5f, 0.3f + kLaneHalfWidth * 0.5f);
  return {position, lookAt};
}

}  // namespace game
