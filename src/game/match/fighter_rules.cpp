/*
 * Turns grades, forces, levels and counters into the numbers a slap and its knock-out use. The
 * functions work from their arguments alone, so calls may come in any order. A launch takes two
 * steps: LaunchSpeedsFor picks the speeds for a grade, then an impulse function turns them into a
 * vector.
 */
#include "game/match/fighter_rules.h"

#include <algorithm>

#include "game/shared/numeric.h"

namespace game::fighter_rules {

float PinWeight(HitForce force) {
  switch (force) {
    case HitForce::MEDIUM: return 0.8f;
    case HitForce::HIGH: return 0.7f;
    case HitForce::KILL: return 0.6f;
    case HitForce::LOW:
    default: return 0.9f;
  }
}

LaunchSpeeds LaunchSpeedsFor(HitType hitType, LaunchSpeeds current) {
  switch (hitType) {
    case HitType::PERFECT: return {700, 500};
    case HitType::GREAT: return {600, 500};
    case HitType::GOOD: return {400, 500};
    case HitType::POWER_SLAP: return {800, 600};
    case HitType::ONE_SLAP: return {700, 500};
    case HitType::NONE:
    default: return current;
  }
}

int32_t LaunchPowerLevel(int32_t powerLevel) { return std::clamp(powerLevel, 0, kMaxLaunchPowerLevel); }

pc::Vec3 PlayerLaunchImpulse(LaunchSpeeds speeds) {
  return -pc::Vec3::Forward() * speeds.horizontal + pc::Vec3::Up() * speeds.vertical;
}

pc::Vec3 OpponentLaunchImpulse(LaunchSpeeds speeds, int32_t powerLevel, float sideways) {
  const float g = static_cast<float>(LaunchPowerLevel(powerLevel));
  const pc::Vec3 direction = pc::Vec3::Forward() + pc::Vec3::Right() * sideways;
  // Power adds more along the ground than upwards: a PERFECT slap at level 10 gives 700 + 500 =
  // 1200 forward and 500 + 200 = 700 up. The direction is not normalised, so sideways adds to the
  // forward push instead of taking from it.
  return direction * (speeds.horizontal + 50.0f * g) + pc::Vec3::Up() * (20.0f * g + speeds.vertical);
}

float DisplayDistance(float metres) { return metres * static_cast<float>(DISTANCE_MULTIPLIER); }

bool IsBestHitDistance(int32_t hitDistance, int32_t bestHitDistance) {
  // Both comparisons are strict: 50 is not a best, nor is a throw that only equals the old one.
  return hitDistance > kMinBestDistance && hitDistance > bestHitDistance;
}

Result WinResult(int32_t completedLevel, int32_t lastLevelId) {
  return completedLevel < lastLevelId ? Result::SUCCESS : Result::CHAMPIONSHIP;
}

int32_t PerfectHitCountAfterKnockOut(int32_t perfectHitCount, HitType hitType, bool powerHit) {
  if (powerHit) return 0;
  // In 64 bits: the count comes from the save file.
  return hitType == HitType::PERFECT ? SaturateToInt(int64_t{perfectHitCount} + 1) : 0;
}

bool WinStreakGrows(int32_t winStreakRule, Result previousResult, bool tutorial) {
  switch (winStreakRule) {
    case 0: return (previousResult == Result::SUCCESS || previousResult == Result::CHAMPIONSHIP) && !tutorial;
    case 1: return previousResult == Result::CHAMPIONSHIP;
    default: return false;
  }
}

int32_t OneSlapHealth(int32_t playerMaxHealth) {
  // A maximum of 125 gives 12.5, cut to 12; a maximum of 9 gives 0.
  return TruncToInt(static_cast<float>(playerMaxHealth) * 0.1f);
}

}  // namespace game::fighter_rules
