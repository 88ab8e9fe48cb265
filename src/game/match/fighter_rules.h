#pragma once
// The small rules of the duel that need no scene: how stiff a slapped puppet
// stays, how hard a knock-out throws, how far the throw counts, and what a
// knock-out does to the counters. Pure functions, so the director reads as
// the order of events and these read as tables.
#include <cstdint>

#include "game/shared/constants.h"
#include "game/shared/duel_types.h"
#include "platform/math.h"

namespace game::fighter_rules {

/// Display units per metre of knock-out distance.
constexpr int32_t DISTANCE_MULTIPLIER = Constants::DISTANCE_MULTIPLIER;
/// A throw must beat this to count as a best distance at all.
constexpr int32_t kMinBestDistance = 50;
/// The launch stops growing with power past this level.
constexpr int32_t kMaxLaunchPowerLevel = 30;
/// Launch speeds a fighter is built with (used when no grade applies).
constexpr float kDefaultHorizontalSpeed = 300;
constexpr float kDefaultVerticalSpeed = 300;

/// Pin weight of the slapped fighter's puppet: 0.9, 0.8, 0.7, 0.6 from LOW to
/// KILL; a force outside the enumeration counts as LOW.
float PinWeight(HitForce force);

struct LaunchSpeeds {
  float horizontal = kDefaultHorizontalSpeed;
  float vertical = kDefaultVerticalSpeed;
  bool operator==(const LaunchSpeeds&) const = default;
};
/// Launch speeds for the player's latest grade. NONE (or a value outside the
/// enumeration) keeps `current`.
LaunchSpeeds LaunchSpeedsFor(HitType hitType, LaunchSpeeds current = {});

/// The record's power level as the launch uses it: clamped to 0..30.
int32_t LaunchPowerLevel(int32_t powerLevel);

/// Impulse that throws the player's fighter back, away from the table.
pc::Vec3 PlayerLaunchImpulse(LaunchSpeeds speeds);
/// Impulse that throws the opponent: forward with a sideways wobble
/// `sideways` (expected in -0.3..0.3), stronger with the player's power level.
pc::Vec3 OpponentLaunchImpulse(LaunchSpeeds speeds, int32_t powerLevel, float sideways);

/// How much harder the top of a thrown body is pushed along the ground than
/// its middle, per metre above the centre of mass (the feet get as much less):
/// the throw tips the body over into a tumble instead of sliding it upright.
constexpr float kTumblePerMetre = 0.55f;
/// The share of a throw's push along the ground for a body of the ragdoll
/// with `massShare` of its mass, `heightAboveCentre` metres above the
/// ragdoll's centre of mass. Over the whole ragdoll the shares still add up
/// to the throw, so it flies as far; the push upwards is shared by mass alone.
constexpr float TumbleShare(float massShare, float heightAboveCentre) {
  return massShare * (1 + kTumblePerMetre * heightAboveCentre);
}

/// Knock-out distance in display units for a straight-line distance in metres
/// (not yet truncated; the head keeps the float).
float DisplayDistance(float metres);
/// True when `hitDistance` is a new best: above 50 and above `bestHitDistance`.
bool IsBestHitDistance(int32_t hitDistance, int32_t bestHitDistance);

/// A slap leaves the fighter knocked out at 0 health or below.
constexpr bool IsKnockOut(int32_t hpAfter) { return hpAfter <= 0; }
/// Outcome of a won level: CHAMPIONSHIP for the stage's last level, SUCCESS before it.
Result WinResult(int32_t completedLevel, int32_t lastLevelId);
/// perfectHitCount after a player's knock-out slap of `hitType`: one more for
/// PERFECT, else 0; and 0 whatever the grade when the player was in power-hit
/// mode, which that knock-out ends.
int32_t PerfectHitCountAfterKnockOut(int32_t perfectHitCount, HitType hitType, bool powerHit);
/// Power-hit mode is on while at least two perfect knock-outs ran in a row.
constexpr bool PowerHitModeOn(int32_t perfectHitCount) { return perfectHitCount >= 2; }
/// Whether a won round adds to the win streak, by the streak rule in force
/// and the outcome of the round before (read before this round's is stored).
bool WinStreakGrows(int32_t winStreakRule, Result previousResult, bool tutorial);
/// Health the one-slap reward gives back: a tenth of the maximum, each step cut.
int32_t OneSlapHealth(int32_t playerMaxHealth);

}  // namespace game::fighter_rules
