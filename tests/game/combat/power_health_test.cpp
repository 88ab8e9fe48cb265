/*
 * Checks the arithmetic that turns levels, hit grades and the slapRework variant into power,
 * health, upgrade prices and slap damage. The fixture hands one Tuning to both managers, and a
 * test picks the variant by writing slapRework before it asks for a number. Power, health, prices
 * and damage come back as whole numbers with the fraction cut off, so many inputs are chosen to
 * land on a fraction, where rounding instead of cutting would show.
 */
#include <gtest/gtest.h>

#include "game/combat/health_manager.h"
#include "game/combat/power_manager.h"

namespace game {
namespace {

// Distinct values everywhere, so a formula that reads the wrong field shows.
PowerManager::Settings Power() {
  PowerManager::Settings s;
  s.playerGoodHitMultiplier = 1.0f;
  s.playerGreatHitMultiplier = 1.5f;
  s.playerPerfectHitMultiplier = 2.0f;
  s.enemyGoodHitMultiplier = 0.5f;
  s.enemyGreatHitMultiplier = 0.75f;
  s.enemyPerfectHitMultiplier = 1.25f;
  s.baseRewardCoins = 20;
  s.reworkBasePower = 30;
  s.reworkLevelUpPower = 4;
  s.levelupPower = 3;
  s.enemyLevelUpPower = 1.5f;
  s.upgradeCost = 12.5f;
  s.reworkUpgradeCost = 55.9f;
  return s;
}

HealthManager::Settings Health() {
  return {.startHP = 100, .levelupHp = 7.5f, .enemyLevelUpHp = 4, .upgradeCost = 10, .reworkUpgradeCost = 40.5f};
}

struct CombatModel : ::testing::Test {
  // Declared before the managers because members are built in this order and both managers take it
  // in their constructors.
  Tuning tuning;
  PowerManager power{Power(), tuning};
  HealthManager health{Health(), tuning};
  void Rework(int v) { tuning.slapRework = v; }
};

// Power is base + slope × level, then cut. At level 2.5 classic gives 20 + 3 × 2.5 = 27.5 → 27,
// while the rework gives the player 30 + 4 × 2.5 = 40 and the opponent 30 + 1.5 × 2.5 = 33.75 →
// 33. Health keeps its base of 100 in each variant and changes only the opponent's slope: 100 + 4
// × 2.5 = 110.
TEST_F(CombatModel, PowerAndHealthByVariant) {
  const struct {
    int rework;
    float level;
    bool enemy;
    int32_t power, hp;
  } cases[] = {
      {0, 0, false, 20, 100},     {0, 0, true, 20, 100},        // level 0 is the base
      {0, 2.5f, false, 27, 118},  {0, 2.5f, true, 27, 118},     // enemy flag changes nothing; 118.75 cut once
      {1, 0, false, 30, 100},     {1, 0, true, 30, 100},
      {1, 2.5f, false, 40, 118},  {1, 2.5f, true, 33, 110},     // opponent has its own slopes
      {2, 7, true, 40, 128},      {2, 7, false, 58, 152},
      {-1, 2.5f, true, 27, 118},  // below 1 reads as classic
  };
  for (const auto& c : cases) {
    Rework(c.rework);
    EXPECT_EQ(power.MaxPower(c.level, c.enemy), c.power) << "rework " << c.rework << " level " << c.level;
    EXPECT_EQ(health.TotalHP(c.level, c.enemy), c.hp) << "rework " << c.rework << " level " << c.level;
  }
}

// Classic multiplies the price by the level and then cuts, 12.5 × 3 = 37.5 → 37. Under the rework
// the level drops out and the flat price is cut, 55.9 → 55 and 40.5 → 40.
TEST_F(CombatModel, UpgradePriceGrowsOnlyInClassic) {
  Rework(0);
  EXPECT_EQ(power.NextUpgradeCoins(1), 12);
  EXPECT_EQ(power.NextUpgradeCoins(3), 37);
  EXPECT_EQ(health.NextUpgradeCoins(3), 30);
  for (int rework : {1, 2}) {
    Rework(rework);
    for (int level : {1, 5, 40}) {
      EXPECT_EQ(power.NextUpgradeCoins(level), 55);
      EXPECT_EQ(health.NextUpgradeCoins(level), 40);
    }
  }
}

TEST_F(CombatModel, OpponentOwnMultipliersOnlyWithReworkTwo) {
  const struct {
    int rework;
    float good, great, perfect;
  } cases[] = {{0, 1.0f, 1.5f, 2.0f}, {1, 1.0f, 1.5f, 2.0f}, {2, 0.5f, 0.75f, 1.25f}};
  for (const auto& c : cases) {
    Rework(c.rework);
    EXPECT_EQ(power.EnemyGoodHitMultiplier(), c.good) << c.rework;
    EXPECT_EQ(power.EnemyGreatHitMultiplier(), c.great) << c.rework;
    EXPECT_EQ(power.EnemyPerfectHitMultiplier(), c.perfect) << c.rework;
  }
  // Writes always land on the opponent's own field, whatever the variant.
  Rework(0);
  // With variant 0 the getter still answers with the player's 1.0, so the written 3 stays hidden
  // until the variant becomes 2.
  power.SetEnemyGoodHitMultiplier(3);
  EXPECT_EQ(power.EnemyGoodHitMultiplier(), 1.0f);
  Rework(2);
  EXPECT_EQ(power.EnemyGoodHitMultiplier(), 3.0f);
}

TEST_F(CombatModel, SlapDamage) {
  PowerManager::Settings s{};
  s.baseRewardCoins = 7;
  s.levelupPower = 4;
  s.playerGreatHitMultiplier = 1.5f;
  s.playerPerfectHitMultiplier = 2.5f;
  s.playerGoodHitMultiplier = 1;
  PowerManager seven(s, tuning);
  Rework(0);
  // 7 × 1.5 = 10.5 → 10; the helmet halves the cut value: 5.
  EXPECT_EQ(seven.PlayerSlapDamage(HitType::GREAT, 0, 100), 10);
  EXPECT_EQ(seven.OpponentSlapDamage(HitType::GREAT, 0, false), 10);
  EXPECT_EQ(seven.OpponentSlapDamage(HitType::GREAT, 0, true), 5);
  // Power 15 (level 2) with a great slap: 22.
  EXPECT_EQ(seven.PlayerSlapDamage(HitType::GREAT, 2, 100), 22);
  // 25 against the helmet: 12.
  s.playerPerfectHitMultiplier = 1;
  s.baseRewardCoins = 25;
  EXPECT_EQ(PowerManager(s, tuning).OpponentSlapDamage(HitType::PERFECT, 0, true), 12);
  // Boosted slaps take whatever is left; a miss does nothing.
  for (int32_t left : {1, 37, 5000}) {
    // The last argument is the victim's remaining health. These two grades return it whole, so the
    // fighter's own power plays no part.
    EXPECT_EQ(seven.PlayerSlapDamage(HitType::POWER_SLAP, 0, left), left);
    EXPECT_EQ(seven.PlayerSlapDamage(HitType::ONE_SLAP, 0, left), left);
  }
  EXPECT_EQ(seven.PlayerSlapDamage(HitType::NONE, 0, 100), 0);
  EXPECT_EQ(seven.OpponentSlapDamage(HitType::NONE, 0, false), 0);
  // A value outside the named grades counts as a miss.
  EXPECT_EQ(seven.PlayerSlapDamage(static_cast<HitType>(9), 0, 100), 0);
}

TEST_F(CombatModel, VariantSwitchTakesEffectAtTheNextComputation) {
  Rework(0);
  EXPECT_EQ(power.MaxPower(2, true), 26);
  // The managers are not rebuilt after this write, so they must read the shared tuning on each
  // call: 20 + 3 × 2 = 26 becomes 30 + 1.5 × 2 = 33.
  tuning.slapRework = 1;  // as the remote "slap_rework" would, mid-fight
  EXPECT_EQ(power.MaxPower(2, true), 33);
}

}  // namespace
}  // namespace game
