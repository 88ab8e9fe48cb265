/*
 * Prices an upgrade by its level in the classic model and at a flat cost from variant 1 on.
 */
#include "game/combat/upgrade_price.h"

#include "game/match/game_manager.h"
#include "game/shared/numeric.h"

namespace game {

int32_t UpgradePrice(float upgradeCost, float reworkUpgradeCost, int32_t level) {
  if (GameManager::SlapRework() < 1) return TruncToInt(upgradeCost * static_cast<float>(level));
  return TruncToInt(reworkUpgradeCost);
}

}  // namespace game
