// Ray queries against the simulated scene.
#include <cmath>

#include "engine/physics/physics_impl.h"

namespace pc {

using physics_detail::Entry;
using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {

// Longest ray handed to Bullet; it also stands in for an infinite maxDistance, which would
// otherwise give an end point with infinite or NaN coordinates.
constexpr float kMaxRayLength = 10000.0f;

/// Nearest hit that passes the layer and trigger rules, per collider.
struct NearestHit : btCollisionWorld::RayResultCallback {
  uint32_t layerMask;
  bool hitTriggers;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};

  NearestHit(uint32_t mask, bool triggers) : layerMask(mask), hitTriggers(triggers) {}

  // The range test comes before the shift because shifting a 32-bit mask by 32 or more, or by a
  // negative count, is undefined. Layer 3 with mask 8 passes: 8 >> 3 is 1.
  bool Accepts(const Collider* c) const {
    if (!c) return false;
    if (c->IsTrigger() && !hitTriggers) return false;
    int layer = c->gameObject().Layer();
    return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    auto* e = static_cast<const Entry*>(r.m_collisionObject->getUserPointer());
    if (!e) return m_closestHitFraction;
    // For compound shapes Bullet passes the child index in m_triangleIndex; with no shape info,
    // child 0 is taken.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = e->ColliderAt(child);
    if (!Accepts(c)) return m_closestHitFraction;  // keep looking past it
    // Hits may arrive in any order, so only a strictly smaller fraction replaces the stored one;
    // on a tie the first stays.
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers) {
  Vec3 dir = ray.direction.Normalized();
  // Written as a negated comparison so that a NaN distance is rejected along with zero and
  // negative ones.
  if (dir == Vec3{} || !(maxDistance > 0)) return std::nullopt;
  float length = std::isfinite(maxDistance) ? std::min(maxDistance, kMaxRayLength) : kMaxRayLength;
  // Rays see the scene as it stands now, not as of the last step.
  impl_->Sync();
  btVector3 from = ToBt(ray.origin);
  btVector3 to = ToBt(ray.origin + dir * length);
  NearestHit cb(layerMask, hitTriggers);
  impl_->world->rayTest(from, to, cb);
  if (!cb.collider) return std::nullopt;
  RaycastHit hit;
  hit.collider = cb.collider;
  hit.rigidbody = cb.collider->AttachedRigidbody();
  // The fraction is relative to the clamped length, not maxDistance: 0.2 of a 50-unit ray is 10
  // units.
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = ray.origin + dir * hit.distance;
  hit.normal = FromBt(cb.normal).Normalized();
  return hit;
}

}  // namespace pc
