#pragma once
// Slap power, upgrade prices and grade multipliers. Every figure is computed
// on demand from a level the caller passes in; the component keeps only its
// configured values and the tuning that picks the model variant.
#include <cstdint>

#include "game/shared/duel_types.h"
#include "game/shared/tuning.h"
#include "game/shared/settings_fields.h"
#include "platform/scene.h"
#include "platform/storage.h"

namespace game {

class PowerManager : public pc::Component {
 public:
  /// Scene values, in declaration order. No defaults worth the name: the scene
  /// sets every one (assets/scene/power.json).
  struct Settings {
    float playerOkayHitMultiplier = 0;
    float playerGoodHitMultiplier = 0;
    float playerGreatHitMultiplier = 0;
    float playerPerfectHitMultiplier = 0;
    float enemyOkayHitMultiplier = 0;
    float enemyGoodHitMultiplier = 0;
    float enemyGreatHitMultiplier = 0;
    float enemyPerfectHitMultiplier = 0;
    int32_t baseRewardCoins = 0;  ///< classic model: power at level 0 (it holds power, not coins)
    int32_t reworkBasePower = 0;
    int32_t reworkLevelUpPower = 0;
    float levelupPower = 0;
    float enemyLevelUpPower = 0;
    float upgradeCost = 0;
    float reworkUpgradeCost = 0;
    int32_t minUpgradeByCoinsCount = 0;

    /// visit("key", field) for every field, in declared order (the keys of power.json).
    template <class S, class Visit>
    static void ForEachField(S& s, Visit&& visit) {
      visit("playerOkayHitMultiplier", s.playerOkayHitMultiplier, kMultiplierBounds);
      visit("playerGoodHitMultiplier", s.playerGoodHitMultiplier, kMultiplierBounds);
      visit("playerGreatHitMultiplier", s.playerGreatHitMultiplier, kMultiplierBounds);
      visit("playerPerfectHitMultiplier", s.playerPerfectHitMultiplier, kMultiplierBounds);
      visit("enemyOkayHitMultiplier", s.enemyOkayHitMultiplier, kMultiplierBounds);
      visit("enemyGoodHitMultiplier", s.enemyGoodHitMultiplier, kMultiplierBounds);
      visit("enemyGreatHitMultiplier", s.enemyGreatHitMultiplier, kMultiplierBounds);
      visit("enemyPerfectHitMultiplier", s.enemyPerfectHitMultiplier, kMultiplierBounds);
      visit("baseRewardCoins", s.baseRewardCoins, kBaseBounds);
      visit("reworkBasePower", s.reworkBasePower, kBaseBounds);
      visit("reworkLevelUpPower", s.reworkLevelUpPower, Bounds<int32_t>{0, 1000000});
      visit("levelupPower", s.levelupPower, kDivisorBounds);
      visit("enemyLevelUpPower", s.enemyLevelUpPower, kPerLevelBounds);
      visit("upgradeCost", s.upgradeCost, kPriceBounds);
      visit("reworkUpgradeCost", s.reworkUpgradeCost, kPriceBounds);
      visit("minUpgradeByCoinsCount", s.minUpgradeByCoinsCount, kAmountBounds);
    }
  };

  /// `tuning` picks the model variant at every computation; it must outlive
  /// the manager (the director's tuning does).
  PowerManager(Settings settings, const Tuning& tuning) : s_(settings), tuning_(tuning) {}

  /// Reads every key of power.json; throws pc::DataError naming a missing or mistyped key.
  static Settings Load(const pc::DataNode& node);

  /// Power in points at `powerLevel` (fractional for the opponent).
  int32_t MaxPower(float powerLevel, bool enemy) const;
  /// Price of the upgrade that reaches `powerLevel` (current level + 1).
  int32_t NextUpgradeCoins(int32_t powerLevel) const;

  /// Multiplier of a player's slap of `grade`; 0 for anything but PERFECT, GREAT, GOOD.
  float PlayerHitMultiplier(HitType grade) const;
  /// Multiplier of an opponent's slap of `grade` (the Enemy... properties).
  float EnemyHitMultiplier(HitType grade) const;

  /// Damage of the player's slap. POWER_SLAP and ONE_SLAP take exactly the
  /// opponent's remaining health; NONE (and anything unknown) does nothing.
  int32_t PlayerSlapDamage(HitType grade, int32_t powerLevel, int32_t opponentHp) const;
  /// Damage of the opponent's slap at `aiPowerLevel`, halved by the helmet shield.
  int32_t OpponentSlapDamage(HitType grade, float aiPowerLevel, bool shieldOn) const;

  // --- Properties ---
  float PlayerOkayHitMultiplier() const { return s_.playerOkayHitMultiplier; }
  void SetPlayerOkayHitMultiplier(float v) { s_.playerOkayHitMultiplier = v; }
  float PlayerGoodHitMultiplier() const { return s_.playerGoodHitMultiplier; }
  void SetPlayerGoodHitMultiplier(float v) { s_.playerGoodHitMultiplier = v; }
  float PlayerGreatHitMultiplier() const { return s_.playerGreatHitMultiplier; }
  void SetPlayerGreatHitMultiplier(float v) { s_.playerGreatHitMultiplier = v; }
  float PlayerPerfectHitMultiplier() const { return s_.playerPerfectHitMultiplier; }
  void SetPlayerPerfectHitMultiplier(float v) { s_.playerPerfectHitMultiplier = v; }
  // The opponent's own multipliers count only with variant 2; writes always land on them.
  float EnemyOkayHitMultiplier() const;
  void SetEnemyOkayHitMultiplier(float v) { s_.enemyOkayHitMultiplier = v; }
  float EnemyGoodHitMultiplier() const;
  void SetEnemyGoodHitMultiplier(float v) { s_.enemyGoodHitMultiplier = v; }
  float EnemyGreatHitMultiplier() const;
  void SetEnemyGreatHitMultiplier(float v) { s_.enemyGreatHitMultiplier = v; }
  float EnemyPerfectHitMultiplier() const;
  void SetEnemyPerfectHitMultiplier(float v) { s_.enemyPerfectHitMultiplier = v; }
  float LevelUpPower() const { return s_.levelupPower; }
  int32_t MinUpgradeByCoinsCount() const { return s_.minUpgradeByCoinsCount; }

  const Settings& settings() const { return s_; }

 private:
  Settings s_;
  const Tuning& tuning_;
};

}  // namespace game
