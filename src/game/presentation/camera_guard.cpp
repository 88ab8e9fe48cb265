/*
 * Each LateUpdate gathers the obstacles, lets KeepClear work out a free position and moves the
 * camera there. Obstacles are handled one after another, figures before bodies, each from the
 * position the earlier ones left.
 */
#include "game/presentation/camera_guard.h"

#include <cmath>

#include "platform/physics.h"

namespace game {

namespace {
// Gap left beyond an obstacle: a default figure 3.3 high lifts the camera to 3.45 above its base.
constexpr float kMargin = 0.15f;
}

pc::Vec3 KeepClear(pc::Vec3 camera, const std::vector<StandingObstacle>& figures,
                   const std::vector<BodyObstacle>& bodies) {
  for (const StandingObstacle& f : figures) {
    const float dx = camera.x - f.base.x, dz = camera.z - f.base.z;
    const bool beside = dx * dx + dz * dz < f.radius * f.radius;
    if (beside && camera.y >= f.base.y && camera.y < f.base.y + f.height + kMargin)
      camera.y = f.base.y + f.height + kMargin;
  }
  for (const BodyObstacle& b : bodies) {
    pc::Vec3 away = camera - b.centre;
    const float d = away.Length();
    const float clear = b.radius + kMargin;
    if (d >= clear) continue;
    // Near the centre the offset gives no usable direction, and dividing by its length could
    // divide by zero.
    away = d > 1e-4f ? away / d : pc::Vec3::Up();
    camera = b.centre + away * clear;
  }
  return camera;
}

void CameraGuard::LateUpdate() {
  figures_.clear();
  for (pc::SceneObject* o : world().FindObjectsWithTag("Crowd")) figures_.push_back({.base = o->transform().Position()});
  bodies_.clear();
  for (pc::RigidBody* b : world().FindComponents<pc::RigidBody>())
    if (b->Enabled()) bodies_.push_back({.centre = b->Position()});
  const pc::Vec3 now = transform().Position();
  const pc::Vec3 clear = KeepClear(now, figures_, bodies_);
  if (!(clear == now)) transform().SetPosition(clear);
}

}  // namespace game
