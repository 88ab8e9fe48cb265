/*
 * Turns stage, distance and purchase figures into sweep times, hit grades and button visibility,
 * and keeps no state between calls. HitDistance yields the distance that GradeHit judges, and
 * PerfectHitDistance yields the first of the two thresholds it is judged against. ViewUpgrade
 * takes the answer of CanShowReward as a flag, so the coin count behind the video offer stays out
 * of it.
 */
#include "game/meter/meter_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace game::meter {

float CrossHairSpeed(int32_t stageId, bool accelerated) {
  // Later championships sweep faster; the eased sweep gets a little more time
  // because it lingers at the ends.
  if (stageId >= 20) return 1.3f;
  // The tests run from the highest stage down, so the first match wins: stage 12 accelerated fails
  // 20 and 15 and gets 1.7.
  if (stageId >= 15) return accelerated ? 1.6f : 1.5f;
  if (stageId >= 10) return accelerated ? 1.7f : 1.6f;
  if (stageId >= 5) return accelerated ? 1.9f : 1.7f;
  return accelerated ? 2.0f : 1.8f;
}

float SweetSpotRange(int32_t stageId, float capsuleRadius) {
  float c = std::clamp(capsuleRadius, 0.05f, 0.2f);
  // Halving after the clamp takes early stages below the lower limit: a radius of 0.02 becomes
  // 0.05, then 0.025.
  if (stageId <= 3) c *= 0.5f;
  return c;
}

float PerfectHitDistance(float base, int32_t stageId, bool lastLevel, int32_t attempts) {
  if (!lastLevel) return base;
  // With a base of 30, the threshold becomes 36 from the second attempt on stage 5, the third on
  // stage 12 and the fourth on stage 20.
  const int32_t allowed = stageId < 10 ? 1 : stageId < 20 ? 2 : 3;
  return attempts > allowed ? base * 1.2f : base;
}

float HitDistance(bool fixedSpot, pc::Vec2 marker, pc::Vec2 crossHair) {
  if (fixedSpot) return std::fabs(marker.y - crossHair.y);
  const float dx = marker.x - crossHair.x, dy = marker.y - crossHair.y;
  return std::sqrt(dx * dx + dy * dy);
}

const char* OpponentCompliment(HitType grade) {
  switch (grade) {
    case HitType::PERFECT: return "PERFECT!";
    case HitType::GREAT: return "GREAT!";
    case HitType::GOOD: return "GOOD!";
    default: return "MISS!";
  }
}

std::string ToUpper(std::string text) {
  // The cast matters because toupper is undefined for negative values other than EOF, and a plain
  // char may be signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

Grade GradeHit(float d, float perfectHitDistance, float goodHitDistance, const SlapState& slap,
               const std::string& firstNormalCompliment) {
  Grade g;
  // Either flag earns this row at any distance. A power slap alone doesn't: powerSlapOn just picks
  // the type once the row is reached, and there it outranks oneSlap.
  if (d < perfectHitDistance || slap.powerHit || slap.oneSlap) {
    const HitType type = slap.powerSlapOn ? HitType::POWER_SLAP : slap.oneSlap ? HitType::ONE_SLAP : HitType::PERFECT;
    g.slap = {.hitType = type, .hitForce = HitForce::KILL, .hitSpotDistance = d, .slowMotionOn = true};
    g.compliment = "PERFECT!";
    g.info = "Perfect!";
  } else if (d < goodHitDistance) {
    g.slap = {.hitType = HitType::GREAT, .hitForce = HitForce::KILL, .hitSpotDistance = d};
    g.compliment = "GREAT!";
  } else if (slap.hitsCount > 1) {
    g.slap = {.hitType = HitType::GOOD, .hitForce = HitForce::KILL, .hitSpotDistance = d};
    g.compliment = "GOOD!";
  } else {
    // The very first slap of a fight that lands far off still lands, gently.
    g.slap = {.hitType = HitType::GOOD, .hitForce = HitForce::MEDIUM};
    g.info = firstNormalCompliment;
    g.compliment = ToUpper(firstNormalCompliment);
  }
  return g;
}

UpgradeView ViewUpgrade(int32_t stageId, int32_t coins, int32_t price, int32_t usedCount, int32_t maxUsage,
                        int32_t rewardupgradeTest, bool canShowReward, bool atTopLevel) {
  UpgradeView v;
  if (stageId <= 0) {
    v.touchesReward = false;
    return v;
  }
  // The defaults hide both buttons here, whereas the stage 0 return above tells the caller to
  // leave the video button alone.
  if (atTopLevel) return v;
  v.coinButton = true;
  // Coins equal to the price are enough. A player who is short sees the coin button without its
  // price, plus the video button if uses remain and the test value or canShowReward permits it.
  if (coins >= price) {
    v.priceGroup = true;
  } else if (usedCount >= maxUsage) {
    v.priceGroup = false;
  } else {
    v.rewardButton = rewardupgradeTest == 0 || canShowReward;
  }
  return v;
}

bool CanShowReward(int32_t count, int32_t healthMin, int32_t powerMin, int32_t offlineMin) {
  return count >= healthMin || count >= powerMin || count >= offlineMin;
}

}  // namespace game::meter
