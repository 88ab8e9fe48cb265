#pragma once
// The names a grade's type and force go by in the trace.
#include "game/match/game_manager.h"

namespace game {

/// "PERFECT", "GREAT", ...; "NONE" for a value outside the enumeration.
const char* HitTypeName(GameManager::HitType type);
/// "LOW", "MEDIUM", "HIGH", "KILL"; "LOW" for a value outside the enumeration.
const char* HitForceName(GameManager::HitForce force);

}  // namespace game
