#pragma once
// Full health and health-upgrade prices by level, for player and opponent.
#include <cstdint>

#include "game/shared/tuning.h"
#include "game/shared/settings_fields.h"
#include "platform/scene.h"
#include "platform/storage.h"

namespace game {

class HealthManager : public pc::Component {
 public:
  /// Scene values, in declaration order (assets/scene/health.json).
  struct Settings {
    int32_t startHP = 0;
    float levelupHp = 0;
    float enemyLevelUpHp = 0;
    float upgradeCost = 0;
    float reworkUpgradeCost = 0;
    int32_t minUpgradeByCoinsCount = 0;

    /// visit("key", field) for every field, in declared order (the keys of health.json).
    template <class S, class Visit>
    static void ForEachField(S& s, Visit&& visit) {
      visit("startHP", s.startHP, kBaseBounds);
      visit("levelupHp", s.levelupHp, kDivisorBounds);
      visit("enemyLevelUpHp", s.enemyLevelUpHp, kPerLevelBounds);
      visit("upgradeCost", s.upgradeCost, kPriceBounds);
      visit("reworkUpgradeCost", s.reworkUpgradeCost, kPriceBounds);
      visit("minUpgradeByCoinsCount", s.minUpgradeByCoinsCount, kAmountBounds);
    }
  };

  /// `tuning` picks the model variant at every computation; it must outlive the manager.
  HealthManager(Settings settings, const Tuning& tuning) : s_(settings), tuning_(tuning) {}

  /// Reads every key of health.json; throws pc::DataError naming a missing or mistyped key.
  static Settings Load(const pc::DataNode& node);

  /// Full health at `healthLevel` (fractional for the opponent).
  int32_t TotalHP(float healthLevel, bool enemy) const;
  /// Price of the upgrade that reaches `healthLevel` (current level + 1).
  int32_t NextUpgradeCoins(int32_t healthLevel) const;

  float LevelUpHp() const { return s_.levelupHp; }
  int32_t MinUpgradeByCoinsCount() const { return s_.minUpgradeByCoinsCount; }
  int32_t startHP() const { return s_.startHP; }
  float levelupHp() const { return s_.levelupHp; }

  const Settings& settings() const { return s_; }

 private:
  Settings s_;
  const Tuning& tuning_;
};

}  // namespace game
