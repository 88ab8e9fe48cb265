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

/// A camera placed at `position` looking at `lookAt`.
struct CameraShot {
  pc::Vec3 position{};
  pc::Vec3 lookAt{};
};

/// Half the width of the lane the throws fly down, where the camera may go:
/// the spectators stand beyond it.
constexpr float kLaneHalfWidth = 3.6f;

/// Where the distance board comes down after a throw whose body ended at
/// `body` (its hips): beside the body, on the side nearer the lane's middle,
/// so that the board never hides it. `y` is the board's foot.
pc::Vec3 RulerSpot(pc::Vec3 body, float y);
/// The view of the measurement: from behind and above the throw, looking at
/// the middle of the board (foot at `board`) and the body, far enough back to
/// hold both, over the spectators' heads and inside the lane.
CameraShot RulerShot(pc::Vec3 board, pc::Vec3 body);

}  // namespace game
