/*
 * Maps the duel's enumerations to fixed strings through switches with no default, so a compiler
 * can warn when a new enumerator lacks a case. HitForceName also serves the settings reader, which
 * matches file text against it: changing a spelling there changes which settings files load.
 */
#include "game/shared/duel_names.h"

namespace game {

const char* HitTypeName(HitType type) {
  switch (type) {
    case HitType::PERFECT: return "PERFECT";
    case HitType::GREAT: return "GREAT";
    case HitType::GOOD: return "GOOD";
    case HitType::NONE: return "NONE";
    case HitType::POWER_SLAP: return "POWER_SLAP";
    case HitType::ONE_SLAP: return "ONE_SLAP";
  }
  // Reached by a cast such as HitType(9), which then reads the same as a real NONE.
  return "NONE";
}

const char* HitForceName(HitForce force) {
  switch (force) {
    case HitForce::LOW: return "LOW";
    case HitForce::MEDIUM: return "MEDIUM";
    case HitForce::HIGH: return "HIGH";
    case HitForce::KILL: return "KILL";
  }
  return "LOW";
}

const char* ResultName(Result result) {
  switch (result) {
    case Result::SUCCESS: return "SUCCESS";
    case Result::FAILED: return "FAILED";
    case Result::CHAMPIONSHIP: return "CHAMPIONSHIP";
  }
  return "";
}

const char* CameraViewName(CameraView view) {
  switch (view) {
    case CameraView::FRONT: return "FRONT";
    case CameraView::PLAYER: return "PLAYER";
    case CameraView::OPPONENT: return "OPPONENT";
    case CameraView::WIN: return "WIN";
    case CameraView::CHAMPIONSHIP: return "CHAMPIONSHIP";
  }
  return "";
}

}  // namespace game
