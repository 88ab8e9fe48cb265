#pragma once
// Idle earnings: the rate the player earns while away, what an idle period
// has earned, and the price of the next idle-earnings upgrade. The upgrade
// buttons read the price and the shown rate; the director offers the earnings
// (OfflineCoinsPopup) and keeps the idle period's start in the record. Times
// are minutes since 1970-01-01 00:00 UTC, handed in.
#include <cstdint>

#include "game/shared/tuning.h"
#include "game/shared/settings_fields.h"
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
      visit("startCoins", s.startCoins, kAmountBounds);
      visit("levelupCoins", s.levelupCoins, kPerLevelBounds);
      visit("upgradeCost", s.upgradeCost, kPriceBounds);
      visit("idleMin", s.idleMin, kPerLevelBounds);
      visit("minUpgradeByCoinsCount", s.minUpgradeByCoinsCount, kAmountBounds);
      visit("reworkUpgradeCost", s.reworkUpgradeCost, kPriceBounds);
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

  /// At most this many coins are offered, however long the player was away.
  static constexpr int32_t kMaxOfflineCoins = 180;
  /// Whole minutes from `sleepTime` to `nowMinutes`, cut towards zero
  /// (negative for a clock set backwards; saturated for a wild stored time).
  static int32_t DiffInMinutes(double sleepTime, double nowMinutes);
  /// Coins earned since `sleepTime` at `offlineLevel`: the rate (levelupCoins
  /// × level + startCoins) times the whole minutes, cut. The level applies to
  /// the whole period.
  int32_t EarnedCoins(int32_t offlineLevel, double sleepTime, double nowMinutes) const;

  /// What an idle period offers when the game comes up.
  struct Offer {
    int32_t minutes = 0;  ///< whole minutes away
    int32_t coins = 0;    ///< earned, within 0..kMaxOfflineCoins
    bool show = false;    ///< more than 9 minutes and at least one coin
    bool operator==(const Offer&) const = default;
  };
  Offer OfferFor(int32_t offlineLevel, double sleepTime, double nowMinutes) const;
  const Settings& settings() const { return s_; }

 private:
  Settings s_;
  const Tuning& tuning_;
};

}  // namespace game
