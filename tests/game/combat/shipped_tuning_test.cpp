// The shipped combat numbers, as the tuning notes in assets/scene/README.md
// work them out: a data edit that breaks the notes shows here.
#include <gtest/gtest.h>

#include "game/combat/ai_manager.h"
#include "game/combat/health_manager.h"
#include "game/combat/power_manager.h"
#include "platform/storage.h"

namespace game {
namespace {

struct ShippedTuning : ::testing::Test {
  pc::SceneData data = pc::SceneData::Load(PALMCLASH_ASSETS_DIR "/scene");
  Tuning tuning;
  PowerManager power{PowerManager::Load(data.File("power")), tuning};
  HealthManager health{HealthManager::Load(data.File("health")), tuning};
  AIManager ai{AIManager::Load(data.File("ai")), power, health, tuning};

  struct Opponent {
    int32_t hp, power;
  };
  Opponent OpponentAt(int32_t stage, int32_t round) {
    ai.Upgrade(stage, round);
    return {health.TotalHP(ai.aiHealthLevel(), true), power.MaxPower(ai.aiPowerLevel(), true)};
  }
};

TEST_F(ShippedTuning, ClassicModel) {
  tuning.slapRework = 0;
  EXPECT_EQ(power.MaxPower(0, false), 20);
  EXPECT_EQ(health.TotalHP(0, false), 100);
  EXPECT_EQ(power.MaxPower(12, false), 56);
  EXPECT_EQ(health.TotalHP(12, false), 220);
  EXPECT_EQ(power.NextUpgradeCoins(3), 30);
  const struct {
    int32_t stage, hp, power;
  } opponents[] = {{0, 100, 20}, {3, 130, 35}, {10, 200, 70}};
  for (const auto& o : opponents) {
    Opponent got = OpponentAt(o.stage, 0);
    EXPECT_EQ(got.hp, o.hp) << "stage " << o.stage;
    EXPECT_EQ(got.power, o.power) << "stage " << o.stage;
  }

  // Stage 0, round 0 against a fresh player.
  OpponentAt(0, 0);
  ai.ProcessOpponentStrenth(health.TotalHP(0, false), 0, 0);
  EXPECT_EQ(ai.totalGoodHits(), 4);
  EXPECT_EQ(ai.totalGreatHits(), 2);
  EXPECT_EQ(ai.totalPerfectHits(), 0);
  EXPECT_EQ(ai.totalMissHits(), 3);

  // Stage 10 slaps from the last group.
  ai.ProcessOpponentStrenth(100, 10, 0);
  EXPECT_EQ(ai.aiRoundConfig().mh, 10);
  EXPECT_EQ(ai.aiRoundConfig().ph, 20);
}

TEST_F(ShippedTuning, ReworkModel) {
  tuning.slapRework = 1;
  Opponent o = OpponentAt(10, 0);  // opponent level 30
  EXPECT_EQ(o.power, 65);
  EXPECT_EQ(o.hp, 220);
  EXPECT_EQ(power.MaxPower(4, false), 32);
  EXPECT_EQ(power.NextUpgradeCoins(9), 50);
  EXPECT_EQ(health.NextUpgradeCoins(9), 50);
  EXPECT_FLOAT_EQ(power.EnemyGreatHitMultiplier(), 1.5f);
  tuning.slapRework = 2;
  EXPECT_FLOAT_EQ(power.EnemyGreatHitMultiplier(), 1.4f);
  EXPECT_FLOAT_EQ(power.EnemyPerfectHitMultiplier(), 1.8f);
}

TEST(TuningLimits, NumbersTheRulesCannotTakeAreRefusedNamingTheKey) {
  // Each one merged over the shipped tables; the loaders refuse it before a
  // round is played, instead of a round that overflows or never ends.
  const struct {
    const char* file;
    pc::Json patch;
    const char* error;
  } cases[] = {
      {"health", {{"startHP", -2147483648LL}}, "startHP: expected a number from 1 to 1000000, found -2147483648"},
      {"health", {{"levelupHp", 0}}, "levelupHp: expected a number from 0.001 to 1e+06, found 0"},
      {"power", {{"playerPerfectHitMultiplier", -1e308}}, "playerPerfectHitMultiplier: number out of range"},
      {"power", {{"enemyGreatHitMultiplier", 1e39}}, "enemyGreatHitMultiplier: number out of range"},
      {"power", {{"levelupPower", -3}}, "levelupPower: expected a number from"},
      // Every slap a fighter lands must do something, or the match has no end.
      {"power", {{"baseRewardCoins", 1}, {"playerGoodHitMultiplier", 0.5}},
       "playerGoodHitMultiplier: with baseRewardCoins 1 this slap does no damage"},
      {"power", {{"enemyGoodHitMultiplier", 0}}, "enemyGoodHitMultiplier: with reworkBasePower 20 this slap does no damage"},
      {"ai", {{"aiHpFactor", 1e300}}, "aiHpFactor: number out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    pc::SceneData data = pc::SceneData::Load(PALMCLASH_ASSETS_DIR "/scene");
    data.Merge({{c.file, c.patch}});
    std::string error = "no error";
    try {
      if (std::string(c.file) == "health") HealthManager::Load(data.File("health"));
      if (std::string(c.file) == "power") PowerManager::Load(data.File("power"));
      if (std::string(c.file) == "ai") AIManager::Load(data.File("ai"));
    } catch (const pc::DataError& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace game
