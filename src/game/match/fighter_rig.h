#pragma once
// A fighter's body as the physics sees it: the humanoid skeleton with its
// animator, the puppet whose bodies follow the bones and fly at a knock-out,
// the head with its capsule, floor trigger and sweet spot, and the Character
// on the child "Player".
#include <memory>

#include "game/match/character_template.h"
#include "platform/animation.h"
#include "platform/puppet.h"
#include "platform/scene.h"

namespace game {

/// Real human proportions scaled up: the camera poses frame fighters this big.
inline constexpr float kFighterScale = 1.65f;

/// Rig sizes for a template (metres; fighters stand about 3.2 m tall).
pc::HumanoidProportions FighterProportions(const CharacterTemplate::Proportions& p);

/// Builds one fighter under `parent` at the local origin. The result is the
/// root; its child "Player" carries the Character.
pc::SceneObject& BuildFighter(pc::World& world, pc::Transform* parent, const CharacterTemplate& tmpl,
                              const std::shared_ptr<const pc::AnimatorController>& controller);

/// Builds one fighter under `parent` at the local origin. The result is the
/// root; its child "Player" carries the Character.
pc::SceneObject& BuildFighter(pc::World& world, pc::Transform* parent, const CharacterTemplate& tmpl,
                              const std::shared_ptr<const pc::AnimatorController>& controller);

}  // namespace game
