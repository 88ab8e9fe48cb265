#pragma once
// The spectators' templates: "Crowd/Member0" to "Crowd/Member7", eight looks
// on one small rig (body, torso, head, arms, legs) whose parts every
// spectator shares, so a whole crowd draws in a handful of instanced calls.
// Environment scenes place them by name.
#include <memory>
#include <string>

#include "game/presentation/crowd.h"
#include "platform/animation.h"
#include "platform/resources.h"

namespace game {

constexpr int kCrowdLooks = 8;

/// "Crowd/Member<look>".
std::string CrowdTemplatePath(int look);

/// Registers the eight templates. Each builds a spectator facing +z with its
/// feet at its origin (about 3 m tall, like the fighters), tagged "Crowd",
/// with a trigger round its body, `controller` (the "crowd" controller of
/// assets/animation/crowd.json) and a Crowd given `deps`.
void RegisterCrowdTemplates(pc::Resources& resources, std::shared_ptr<const pc::AnimatorController> controller,
                            Crowd::Deps deps);

}  // namespace game
