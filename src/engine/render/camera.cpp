/*
 * Picks and orders the cameras of a world and converts points between world, viewport and screen
 * space. World points go through the view and projection matrices to a viewport running from 0 to
 * 1, then scale by pixel size to the screen. The way back skips the matrices and rebuilds the
 * point from field of view, aspect and transform, so both directions must keep the same
 * conventions.
 */
#include <algorithm>
#include <cmath>

#include "platform/rendering.h"

namespace pc {

Camera::Camera() {
  // A clear day: deep blue overhead fading to a pale horizon.
  sky_.SetShading(Material::Shading::Unlit);
  sky_.SetColor("_SkyTint", Color::Hex(0x5d9be0));
  sky_.SetColor("_GroundColor", Color::Hex(0x3a3f4a));
}

// An enabled tagged camera wins at once, even one with a target texture; otherwise the first
// enabled camera without a target is used, or null.
Camera* Camera::Main(const World& world) {
  Camera* fallback = nullptr;
  for (Camera* c : world.FindComponents<Camera>()) {
    if (!c->Enabled()) continue;
    if (c->gameObject().CompareTag("MainCamera")) return c;
    if (!fallback && !c->TargetTexture()) fallback = c;
  }
  return fallback;
}

std::vector<Camera*> CamerasInRenderOrder(const World& world) {
  std::vector<Camera*> out;
  for (Camera* c : world.FindComponents<Camera>())
    if (c->Enabled()) out.push_back(c);
  // Stable, so cameras of equal depth keep the order FindComponents gave them.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
  return out;
}

void Camera::SetFieldOfView(float deg) { fov_ = std::clamp(deg, 1.0f, 179.0f); }

int Camera::PixelWidth() const { return target_ ? target_->Width() : std::max(1, world().screen().width); }
int Camera::PixelHeight() const { return target_ ? target_->Height() : std::max(1, world().screen().height); }
float Camera::Aspect() const { return float(PixelWidth()) / float(PixelHeight()); }

Mat4 Camera::ViewMatrix() const {
  // Scale never reaches the view: a scaled camera object would distort the ray maths.
  return Mat4::TRS(transform().Position(), transform().Rotation(), Vec3::One()).Inverse();
}

Mat4 Camera::ProjectionMatrix() const { return Mat4::Perspective(fov_, Aspect(), near_, far_); }

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 view = ViewMatrix().TransformPoint(world);
  Vec4 clip = ProjectionMatrix() * Vec4{view.x, view.y, view.z, 1};
  // Keeps the divide finite for points level with the camera. The returned z is view-space depth,
  // which ViewportToWorldPoint expects back.
  float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  // Half the view's height at depth z is z * tanHalf. With a 90 degree field, aspect 2 and z 10,
  // viewport (1, 1) lies 20 across and 10 up from the axis.
  float tanHalf = std::tan(fov_ * math::kDeg2Rad * 0.5f);
  float z = viewport.z;
  Vec3 view{(viewport.x * 2 - 1) * z * tanHalf * Aspect(), (viewport.y * 2 - 1) * z * tanHalf, z};
  return transform().Position() + transform().Rotation() * view;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return ViewportToWorldPoint({screen.x / PixelWidth(), screen.y / PixelHeight(), screen.z});
}

Ray Camera::ViewportPointToRay(Vec3 viewport) const {
  // The ray starts on the near plane and ignores viewport.z; near_ must be nonzero, or origin and
  // position coincide and leave no direction.
  Vec3 origin = ViewportToWorldPoint({viewport.x, viewport.y, near_});
  Vec3 dir = (origin - transform().Position()).Normalized();
  return {origin, dir};
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
  return ViewportPointToRay({screen.x / PixelWidth(), screen.y / PixelHeight(), 0});
}

}  // namespace pc
