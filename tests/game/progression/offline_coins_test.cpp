/*
 * Checks the price of the next offline-coins upgrade under both pricing models, and the coins per
 * minute shown for a level.
 */
#include <gtest/gtest.h>

#include "game/progression/offline_coins_manager.h"

namespace game {
namespace {

TEST(OfflineCoins, UpgradePriceFollowsTheModelVariantAndShownRateItsLevel) {
  Tuning tuning;
  OfflineCoinsManager idle({.startCoins = 2, .levelupCoins = 0.5f, .upgradeCost = 12.5f, .idleMin = 1.25f,
                            .reworkUpgradeCost = 60.9f},
                           tuning);
  const struct {
    int rework, level, price;
  } cases[] = {
      {0, 1, 12}, {0, 3, 37}, {-1, 3, 37},   // classic: 12.5 a level, cut once; below 0 is classic
      {1, 1, 60}, {1, 40, 60}, {2, 7, 60},   // rework: flat, whatever the level
  };
  for (const auto& c : cases) {
    // The manager was built before this change, so it must read the tuning on each call; a copy
    // taken at construction would keep the old model's price.
    tuning.slapRework = c.rework;
    EXPECT_EQ(idle.NextUpgradeCoins(c.level), c.price) << "rework " << c.rework << " level " << c.level;
  }
  EXPECT_FLOAT_EQ(idle.IdleMinEarnCoins(0), 2.5f);  // 1.25 × 2
  EXPECT_FLOAT_EQ(idle.IdleMinEarnCoins(3), 4.375f);  // 1.25 × (0.5 × 3 + 2)
}

}  // namespace
}  // namespace game
