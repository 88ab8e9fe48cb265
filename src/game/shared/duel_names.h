#pragma once
// The names the duel's values go by in the trace and the narration.
#include "game/shared/duel_types.h"

namespace game {

/// "PERFECT", "GREAT", ...; "NONE" for a value outside the enumeration.
const char* HitTypeName(HitType type);
/// "LOW", "MEDIUM", "HIGH", "KILL"; "LOW" for a value outside the enumeration.
const char* HitForceName(HitForce force);
/// "SUCCESS", "FAILED", "CHAMPIONSHIP"; empty for a value outside the enumeration.
const char* ResultName(Result result);
/// "FRONT", "PLAYER", ...; empty for a value outside the enumeration.
const char* CameraViewName(CameraView view);

}  // namespace game
