#pragma once
// Keeps the main camera out of the people on screen: whatever the tweens and
// the follow did to it this frame, it never ends up inside a spectator (it
// rises over them) or inside a fighter's body (it backs off), so the picture
// never shows the inside of a head.
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace game {

/// A standing figure the camera keeps above: a vertical cylinder from `base`.
struct StandingObstacle {
  pc::Vec3 base{};
  float radius = 0.8f;
  float height = 3.3f;
};
/// A body part the camera keeps away from: a ball round `centre`.
struct BodyObstacle {
  pc::Vec3 centre{};
  float radius = 0.9f;
};

/// Where the camera at `camera` goes to stay clear of all of them: lifted
/// just over any figure it stands in, then pushed straight out of any ball it
/// is in (from the ball's centre; straight up when it sits on the centre).
pc::Vec3 KeepClear(pc::Vec3 camera, const std::vector<StandingObstacle>& figures,
                   const std::vector<BodyObstacle>& bodies);

/// On the main camera: every frame after the moves (LateUpdate), before the
/// frame is drawn, it keeps the camera clear of the spectators (objects
/// tagged "Crowd") and of every simulated body (the fighters' limbs).
class CameraGuard : public pc::Component {
 public:
  void LateUpdate() override;

 private:
  // Refilled every frame; kept so their room is not asked for again each time.
  std::vector<StandingObstacle> figures_;
  std::vector<BodyObstacle> bodies_;
};

}  // namespace game
