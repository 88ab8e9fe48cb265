#include "game/progression/offline_coins_manager.h"

#include "game/shared/settings_fields.h"
#include "game/shared/upgrade_price.h"

namespace game {

OfflineCoinsManager::Settings OfflineCoinsManager::Load(const pc::DataNode& n) {
  Settings s;
  ReadSettings(n, s);
  return s;
}

int32_t OfflineCoinsManager::NextUpgradeCoins(int32_t level) const {
  return UpgradePrice(tuning_, s_.upgradeCost, s_.reworkUpgradeCost, level);
}

float OfflineCoinsManager::IdleMinEarnCoins(int32_t level) const {
  return s_.idleMin * (s_.levelupCoins * static_cast<float>(level) + static_cast<float>(s_.startCoins));
}

}  // namespace game
