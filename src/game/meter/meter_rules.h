#pragma once
// The timing meter's rules as plain functions: how fast the crosshair sweeps,
// how far the sweet spot may wander, how a stopped crosshair is graded, and
// which upgrade buttons the in-match screen shows. Nothing here touches the
// scene, so every rule is checked as a table.
#include <cstdint>
#include <string>

#include "game/shared/duel_types.h"
#include "platform/math.h"

namespace game::meter {

// --- Sweeps ---

/// Seconds of one sweep leg on stage `stageId` (from 0); `accelerated` is a
/// non-zero remote acceleration, which also eases the legs.
float CrossHairSpeed(int32_t stageId, bool accelerated);

/// How far (world units) the sweet spot may move along each axis: the head's
/// capsule radius clamped to 0.05..0.2, halved on the first four stages.
float SweetSpotRange(int32_t stageId, float capsuleRadius);

// --- Grading ---

/// The grade thresholds, canvas units, as every enable sets them.
inline constexpr float kPerfectHitDistance = 30;
inline constexpr float kGoodHitDistance = 40;
inline constexpr float kMediumHitDistance = 100;

/// The perfect threshold after the late-attempt help: in the last level of a
/// stage a player who keeps missing gets 20 % more room, sooner on early
/// stages. `attempts` already counts the grading tap.
float PerfectHitDistance(float base, int32_t stageId, bool lastLevel, int32_t attempts);

/// Distance between the sweet-spot marker and the crosshair: straight line
/// when the spot varies, the vertical gap alone when it is fixed.
float HitDistance(bool fixedSpot, pc::Vec2 marker, pc::Vec2 crossHair);

/// What the player fighter brings to a grade.
struct SlapState {
  bool powerHit = false;
  bool oneSlap = false;
  bool powerSlapOn = false;
  int32_t hitsCount = 0;  ///< slap attempts of this fight, the grading one included
};

/// A graded slap on the head: what the director gets, and what the screen shows.
struct Grade {
  SlapGrade slap{.hitType = HitType::GOOD};  ///< the distance is 0 on the weakest row
  std::string compliment;    ///< the big flash
  std::string info;          ///< the crosshair's own label; empty leaves it unchanged
};

/// Grades a tap that found the head at distance `d` from the sweet spot.
/// Strict comparisons: exactly on a threshold falls to the next row.
Grade GradeHit(float d, float perfectHitDistance, float goodHitDistance, const SlapState& slap,
               const std::string& firstNormalCompliment);

/// The compliment flashed when the opponent's slap of `grade` lands ("MISS!"
/// for its miss and anything unknown).
const char* OpponentCompliment(HitType grade);

/// Upper-case copy (ASCII), as the compliments are shown.
std::string ToUpper(std::string text);

// --- Upgrade buttons ---

/// What one upgrade shows.
struct UpgradeView {
  bool coinButton = false;   ///< the coin button itself
  bool priceGroup = false;   ///< its "Coins" child (price and icon)
  bool rewardButton = false; ///< the video twin
  bool touchesReward = true; ///< false: the video button keeps whatever it had
};

/// Visibility of one upgrade. On stage 0 nothing is offered and the video
/// button is left as it is; an upgrade at its top level offers neither button.
UpgradeView ViewUpgrade(int32_t stageId, int32_t coins, int32_t price, int32_t usedCount, int32_t maxUsage,
                        int32_t rewardupgradeTest, bool canShowReward, bool atTopLevel = false);

/// Enough coin upgrades were bought for the video upgrades to appear: the
/// smallest of the three thresholds decides.
bool CanShowReward(int32_t skillsUpgradeByCoinsCount, int32_t healthMin, int32_t powerMin, int32_t offlineMin);

}  // namespace game::meter
