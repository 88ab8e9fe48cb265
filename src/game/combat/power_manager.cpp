/*
 * Turns a level and a slap grade into power, damage and upgrade prices. Load reads the configured
 * values and refuses those that would make a graded slap harmless. After that the figures come
 * from the level passed in and the tuning as it stands at the call, so a change of model variant
 * shows at the next call. Damage takes the whole-number MaxPower, multiplies it by the grade's
 * factor and cuts again.
 */
#include "game/combat/power_manager.h"

#include "game/shared/numeric.h"
#include "game/shared/settings_fields.h"
#include "game/shared/upgrade_price.h"

namespace game {

PowerManager::Settings PowerManager::Load(const pc::DataNode& n) {
  Settings s;
  ReadSettings(n, s);
  // A round ends only by a knock-out: a graded slap that does nothing would
  // leave a match with no end. Every one does at least 1 at level 0, in each
  // model (the opponent's own multipliers count with the rework's base only).
  struct Check {
    const char* key;
    float multiplier;
    int32_t base;
    const char* baseKey;
  };
  // The okay multipliers are left out because no damage method here uses them.
  const Check checks[] = {
      {"playerGoodHitMultiplier", s.playerGoodHitMultiplier, s.baseRewardCoins, "baseRewardCoins"},
      {"playerGreatHitMultiplier", s.playerGreatHitMultiplier, s.baseRewardCoins, "baseRewardCoins"},
      {"playerPerfectHitMultiplier", s.playerPerfectHitMultiplier, s.baseRewardCoins, "baseRewardCoins"},
      {"playerGoodHitMultiplier", s.playerGoodHitMultiplier, s.reworkBasePower, "reworkBasePower"},
      {"playerGreatHitMultiplier", s.playerGreatHitMultiplier, s.reworkBasePower, "reworkBasePower"},
      {"playerPerfectHitMultiplier", s.playerPerfectHitMultiplier, s.reworkBasePower, "reworkBasePower"},
      {"enemyGoodHitMultiplier", s.enemyGoodHitMultiplier, s.reworkBasePower, "reworkBasePower"},
      {"enemyGreatHitMultiplier", s.enemyGreatHitMultiplier, s.reworkBasePower, "reworkBasePower"},
      {"enemyPerfectHitMultiplier", s.enemyPerfectHitMultiplier, s.reworkBasePower, "reworkBasePower"},
  };
  // The same cut as in the damage methods: 0.5 on a base of 1 is cut to 0 and refused, on a base
  // of 2 it gives 1 and passes.
  for (const Check& c : checks)
    if (TruncToInt(c.multiplier * static_cast<float>(c.base)) < 1)
      n[c.key].Fail(std::string("with ") + c.baseKey + " " + std::to_string(c.base) +
                    " this slap does no damage, and a match could never end");
  return s;
}

int32_t PowerManager::MaxPower(float level, bool enemy) const {
  // Product first, then the sum, all in float; cut once at the end. The rework
  // variant starts at 1; anything below counts as classic.
  if (!tuning_.Rework()) {
    // Classic gives both sides one slope, so enemy has no effect here: 2.5 per level at level 3
    // over a base of 10 is 17.5, cut to 17.
    float p = s_.levelupPower * level + static_cast<float>(s_.baseRewardCoins);
    return TruncToInt(p);
  }
  float slope = enemy ? s_.enemyLevelUpPower : static_cast<float>(s_.reworkLevelUpPower);
  float p = slope * level + static_cast<float>(s_.reworkBasePower);
  return TruncToInt(p);
}

int32_t PowerManager::NextUpgradeCoins(int32_t level) const {
  return UpgradePrice(tuning_, s_.upgradeCost, s_.reworkUpgradeCost, level);
}

// Chosen at each read, so without the opponent's own multipliers this returns the player's value
// whatever the setter stored; the three getters below follow the same rule.
float PowerManager::EnemyOkayHitMultiplier() const {
  return tuning_.OpponentOwnMultipliers() ? s_.enemyOkayHitMultiplier : s_.playerOkayHitMultiplier;
}
float PowerManager::EnemyGoodHitMultiplier() const {
  return tuning_.OpponentOwnMultipliers() ? s_.enemyGoodHitMultiplier : s_.playerGoodHitMultiplier;
}
float PowerManager::EnemyGreatHitMultiplier() const {
  return tuning_.OpponentOwnMultipliers() ? s_.enemyGreatHitMultiplier : s_.playerGreatHitMultiplier;
}
float PowerManager::EnemyPerfectHitMultiplier() const {
  return tuning_.OpponentOwnMultipliers() ? s_.enemyPerfectHitMultiplier : s_.playerPerfectHitMultiplier;
}

float PowerManager::PlayerHitMultiplier(HitType grade) const {
  switch (grade) {
    case HitType::PERFECT: return s_.playerPerfectHitMultiplier;
    case HitType::GREAT: return s_.playerGreatHitMultiplier;
    case HitType::GOOD: return s_.playerGoodHitMultiplier;
    default: return 0;
  }
}

float PowerManager::EnemyHitMultiplier(HitType grade) const {
  switch (grade) {
    case HitType::PERFECT: return EnemyPerfectHitMultiplier();
    case HitType::GREAT: return EnemyGreatHitMultiplier();
    case HitType::GOOD: return EnemyGoodHitMultiplier();
    default: return 0;
  }
}

// opponentHp matters only for the certain knock-outs; graded damage is not capped by it and may
// exceed the health that is left.
int32_t PowerManager::PlayerSlapDamage(HitType grade, int32_t powerLevel, int32_t opponentHp) const {
  switch (grade) {
    case HitType::POWER_SLAP:
    case HitType::ONE_SLAP:
      return opponentHp;  // a certain knock-out
    case HitType::PERFECT:
    case HitType::GREAT:
    case HitType::GOOD: {
      // The power is already whole; it goes back to float for the product.
      float p = static_cast<float>(MaxPower(static_cast<float>(powerLevel), false));
      // Power 17 at a multiplier of 1.5 is 25.5, cut to 25; an uncut power of 17.5 would have
      // given 26.
      return TruncToInt(PlayerHitMultiplier(grade) * p);
    }
    default:
      return 0;
  }
}

int32_t PowerManager::OpponentSlapDamage(HitType grade, float aiPowerLevel, bool shieldOn) const {
  // The opponent has no certain knock-out: POWER_SLAP and ONE_SLAP do nothing from this side.
  if (grade != HitType::PERFECT && grade != HitType::GREAT && grade != HitType::GOOD) return 0;
  float e = static_cast<float>(MaxPower(aiPowerLevel, true));
  int32_t d = TruncToInt(EnemyHitMultiplier(grade) * e);
  // Halved after the first cut and cut again: 25 becomes 12.
  if (shieldOn) d = TruncToInt(static_cast<float>(d) * 0.5f);
  return d;
}

}  // namespace game
