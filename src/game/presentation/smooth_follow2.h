#pragma once
// The main camera's chase of a flying head: each physics step it covers a
// fixed share of the way to a point offset from the target and turns a share
// of the way towards looking at it. Because the fixed step shrinks in slow
// motion, the chase keeps its pace in real time.
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene.h"

namespace game {

class SmoothFollow2 : public pc::Component {
 public:
  /// Share of the remaining way covered per physics step (0..1).
  float smoothSpeed = 0.125f;
  /// Added to the target's position to get where the camera goes.
  pc::Vec3 offset{0, 2.5f, -7.5f};

  /// What is followed; null when nothing is (or the target was destroyed).
  pc::Transform* target() const;
  void SetTarget(pc::Transform* target);
  bool followBehind() const { return followBehind_; }
  void SetFollowBehind(bool v) { followBehind_ = v; }

  void FixedUpdate() override;

 private:
  pc::Ref<pc::SceneObject> target_;
  bool followBehind_ = false;
};

}  // namespace game
