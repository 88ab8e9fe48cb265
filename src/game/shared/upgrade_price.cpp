/*
 * Prices an upgrade by the classic or rework model; classic 12.5 at level 3 is 37.5, cut to 37.
 */
#include "game/shared/upgrade_price.h"

#include "game/shared/numeric.h"

namespace game {

int32_t UpgradePrice(const Tuning& tuning, float upgradeCost, float reworkUpgradeCost, int32_t level) {
  if (!tuning.Rework()) return TruncToInt(upgradeCost * static_cast<float>(level));
  return TruncToInt(reworkUpgradeCost);
}

}  // namespace game
