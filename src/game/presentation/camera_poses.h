#pragma once
// Where the main camera stands for each view of the duel.
#include <optional>

#include "game/shared/duel_types.h"
#include "platform/math.h"

namespace game {

struct CameraPose {
  pc::Vec3 position{};
  pc::Vec3 eulerAngles{};  ///< degrees
};

/// Seconds a camera move takes.
constexpr float kCameraMoveSeconds = 0.5f;

/// The front view, which the opponent's view shares.
constexpr CameraPose kFrontCameraPose{{0, 3.26f, -10.61f}, {16.771f, 0, 0}};
/// Behind the player's shoulder, looking at the opponent's face.
constexpr CameraPose kPlayerCameraPose{{-7.22f, 3.26f, -6.79f}, {16.771f, 46.316f, 0}};

/// The pose a view moves the camera to; none for the celebration views,
/// which leave the camera where it is.
std::optional<CameraPose> CameraPoseFor(CameraView view);

}  // namespace game
