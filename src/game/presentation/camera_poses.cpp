#include "game/presentation/camera_poses.h"

namespace game {

std::optional<CameraPose> CameraPoseFor(CameraView view) {
  switch (view) {
    case CameraView::FRONT:
    case CameraView::OPPONENT: return kFrontCameraPose;
    case CameraView::PLAYER: return kPlayerCameraPose;
    default: return std::nullopt;
  }
}

}  // namespace game
