#pragma once
// Idle earnings: the rate the player earns while away, and the price of the
// next idle-earnings upgrade. The upgrade buttons read the price and the
// shown rate; the away-time payout joins with the idle-earnings popup.
#include <cstdint>

#include "game/shared/tuning.h"
#include "platform/scene.h"
#include "platform/storage.h"

namespace game {

class OfflineCoinsManager : public pc::Component {
 public:
  /// Scene values (assets/scene/offline_coins.json).
  struct Settings {
    int32_t startCoins = 0;        ///< coins per minute at level 0
    float levelupCoins = 0;        ///< rate added per level
    float upgradeCost = 0;         ///< classic model: price per level
    float idleMin = 1;             ///< factor of the rate shown on the button
    int32_t minUpgradeByCoinsCount = 0;
    float reworkUpgradeCost = 0;   ///< rework model: flat price

    /// visit("key", field) for every field, in declared order (the keys of offline_coins.json).
    template <class S, class Visit>
    static void ForEachField(S& s, Visit&& visit) {
      visit("startCoins", s.startCoins);
      visit("levelupCoins", s.levelupCoins);
      visit("upgradeCost", s.upgradeCost);
      visit("idleMin", s.idleMin);
      visit("minUpgradeByCoinsCount", s.minUpgradeByCoinsCount);
      visit("reworkUpgradeCost", s.reworkUpgradeCost);
    }
  };

  /// `tuning` picks the price model at every computation; it must outlive the manager.
  OfflineCoinsManager(Settings settings, const Tuning& tuning) : s_(settings), tuning_(tuning) {}

  /// Throws pc::DataError naming a missing or mistyped key.
  static Settings Load(const pc::DataNode& node);

  /// Price of the upgrade that reaches `offlineLevel`: the upgrades' one price rule.
  int32_t NextUpgradeCoins(int32_t offlineLevel) const;
  /// The rate shown on the upgrade button at `offlineLevel`.
  float IdleMinEarnCoins(int32_t offlineLevel) const;
  int32_t MinUpgradeByCoinsCount() const { return s_.minUpgradeByCoinsCount; }
  const Settings& settings() const { return s_; }

 private:
  Settings s_;
  const Tuning& tuning_;
};

}  // namespace game
