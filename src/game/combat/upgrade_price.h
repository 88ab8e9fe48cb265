#pragma once
// The price rule power and health upgrades share, each with its own costs.
#include <cstdint>

namespace game {

/// Coins for the upgrade that reaches `level` (current level + 1): classic
/// model upgradeCost × level, rework model the flat reworkUpgradeCost.
int32_t UpgradePrice(float upgradeCost, float reworkUpgradeCost, int32_t level);

}  // namespace game
