#pragma once
// The one price rule of the three upgrades (power, health, idle earnings),
// each with its own costs.
#include <cstdint>

#include "game/shared/tuning.h"

namespace game {

/// Coins for the upgrade that reaches `level` (current level + 1): the classic
/// model charges upgradeCost × level, the rework model the flat reworkUpgradeCost.
int32_t UpgradePrice(const Tuning& tuning, float upgradeCost, float reworkUpgradeCost, int32_t level);

}  // namespace game
