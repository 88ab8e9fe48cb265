#include "game/combat/health_manager.h"

#include "game/shared/numeric.h"
#include "game/shared/settings_fields.h"
#include "game/shared/upgrade_price.h"

namespace game {

HealthManager::Settings HealthManager::Load(const pc::DataNode& n) {
  Settings s;
  ReadSettings(n, s);
  return s;
}

int32_t HealthManager::TotalHP(float level, bool enemy) const {
  // The player always uses levelupHp; only a rework opponent has its own slope.
  float slope = (enemy && tuning_.Rework()) ? s_.enemyLevelUpHp : s_.levelupHp;
  float hp = slope * level + static_cast<float>(s_.startHP);
  return TruncToInt(hp);
}

int32_t HealthManager::NextUpgradeCoins(int32_t level) const {
  return UpgradePrice(tuning_, s_.upgradeCost, s_.reworkUpgradeCost, level);
}

}  // namespace game
