/*
 * Gives the trace its fixed strings for a slap's type and force, taking the types as GameManager
 * names them.
 */
#include "game/shared/hit_names.h"

namespace game {

const char* HitTypeName(GameManager::HitType type) {
  using HitType = GameManager::HitType;
  switch (type) {
    case HitType::PERFECT: return "PERFECT";
    case HitType::GREAT: return "GREAT";
    case HitType::GOOD: return "GOOD";
    case HitType::NONE: return "NONE";
    case HitType::POWER_SLAP: return "POWER_SLAP";
    case HitType::ONE_SLAP: return "ONE_SLAP";
  }
  return "NONE";
}

const char* HitForceName(GameManager::HitForce force) {
  using HitForce = GameManager::HitForce;
  switch (force) {
    case HitForce::LOW: return "LOW";
    case HitForce::MEDIUM: return "MEDIUM";
    case HitForce::HIGH: return "HIGH";
    case HitForce::KILL: return "KILL";
  }
  // A number outside the enumeration ends here and cannot be told from a real LOW.
  return "LOW";
}

}  // namespace game
