#include "game/presentation/camera_poses.h"

namespace game {

std::optional<CameraPose> CameraPoseFor(GameManager::CameraView view) {
  switch (view) {
    case GameManager::CameraView::FRONT:
    case GameManager::CameraView::OPPONENT: return kFrontCameraPose;
    case GameManager::CameraView::PLAYER: return kPlayerCameraPose;
    default: return std::nullopt;
  }
}

}  // namespace game
