/*
 * Turns an upgrade level and a span of time into idle coins. The offer is built from the whole
 * minutes away, the coins they earn and a cap, and it reads and writes no record itself.
 */
#include "game/progression/offline_coins_manager.h"

#include <algorithm>

#include "game/shared/numeric.h"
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
  // With `idleMin` 0.5, `levelupCoins` 2, `startCoins` 4 and level 3 this shows 0.5 × (6 + 4) = 5.
  return s_.idleMin * (s_.levelupCoins * static_cast<float>(level) + static_cast<float>(s_.startCoins));
}

int32_t OfflineCoinsManager::DiffInMinutes(double sleepTime, double nowMinutes) {
  return TruncToInt(nowMinutes - sleepTime);
}

int32_t OfflineCoinsManager::EarnedCoins(int32_t level, double sleepTime, double nowMinutes) const {
  const int32_t minutes = DiffInMinutes(sleepTime, nowMinutes);
  const float rate = s_.levelupCoins * static_cast<float>(level) + static_cast<float>(s_.startCoins);
  return TruncToInt(rate * static_cast<float>(minutes));
}

OfflineCoinsManager::Offer OfflineCoinsManager::OfferFor(int32_t level, double sleepTime, double nowMinutes) const {
  Offer o;
  o.minutes = DiffInMinutes(sleepTime, nowMinutes);
  // The lower bound turns the negative earnings of a clock set backwards into 0; a rate of 10 over
  // 25 minutes earns 250 and is cut to 180.
  o.coins = std::clamp(EarnedCoins(level, sleepTime, nowMinutes), 0, kMaxOfflineCoins);
  // Minutes are already cut, so 9.9 minutes count as 9 and show nothing.
  o.show = o.minutes > 9 && o.coins > 0;
  return o;
}

}  // namespace game
