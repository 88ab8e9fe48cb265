#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/combat/ai_manager.h"
#include "game/combat/health_manager.h"
#include "game/combat/power_manager.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace game {
namespace {

// Plays back the unit values a test lays out; 0 once they run out.
struct ScriptedRandom : pc::Random {
  std::deque<float> values;
  float Value() override {
    if (values.empty()) return 0;
    float v = values.front();
    values.pop_front();
    return v;
  }
  int32_t RangeInt(int32_t lo, int32_t) override { return lo; }
};

AIRoundConfig Round(int id, float mh, float goh, float grh, float ph) {
  return {.id = id, .mh = mh, .goh = goh, .grh = grh, .ph = ph};
}

AIStageConfig Stage(int id, std::vector<AIRoundConfig> rounds) { return {.id = id, .aiRoundConfigs = std::move(rounds)}; }

struct OpponentModel : ::testing::Test {
  Tuning tuning;
  // Power 10 at every level, GOOD 1 and GREAT 1.5: the planning example's numbers.
  PowerManager power{PowerManager::Settings{.playerGoodHitMultiplier = 1,
                                            .playerGreatHitMultiplier = 1.5f,
                                            .playerPerfectHitMultiplier = 2,
                                            .baseRewardCoins = 10,
                                            .levelupPower = 2},
                     tuning};
  HealthManager health{HealthManager::Settings{.startHP = 100, .levelupHp = 10}, tuning};
  ScriptedRandom random;

  AIManager Make(std::vector<AIStageConfig> stages) {
    return AIManager({.aiStageConfigs = std::move(stages)}, power, health, tuning);
  }
};

TEST_F(OpponentModel, PlansAndDrawsTheWorkedExample) {
  AIManager ai = Make({Stage(5, {Round(0, 0, 50, 50, 0)})});
  ai.ProcessOpponentStrenth(100, 0, 0);
  EXPECT_EQ(ai.totalGoodHits(), 5);   // 50 of 100 health at 10 a slap
  EXPECT_EQ(ai.totalGreatHits(), 4);  // 50 at 15: 3.33 rounded up
  EXPECT_EQ(ai.totalPerfectHits(), 0);
  EXPECT_EQ(ai.totalHits(), 9);
  EXPECT_EQ(ai.totalMissHits(), 0);

  auto ranges = ai.DrawRanges();
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0].hitType, HitType::GOOD);
  EXPECT_EQ(ranges[0].lowerLimit, 0);
  EXPECT_EQ(ranges[0].upperLimit, 50);
  EXPECT_EQ(ranges[1].hitType, HitType::GREAT);
  EXPECT_EQ(ranges[1].lowerLimit, 51);
  EXPECT_EQ(ranges[1].upperLimit, 100);

  // r = 100 × value: the top end, the gap between 50 and 51, the bottom end.
  random.values = {1.0f, 0.505f, 0.0f, 0.75f};
  EXPECT_EQ(ai.HitType(random), HitType::GREAT);
  EXPECT_EQ(ai.HitType(random), HitType::GOOD);
  EXPECT_EQ(ai.HitType(random), HitType::GOOD);
  EXPECT_EQ(ai.HitType(random), HitType::GREAT);
  EXPECT_EQ(ai.totalGreatHits(), 2);
  EXPECT_EQ(ai.totalGoodHits(), 3);
}

TEST_F(OpponentModel, SpentGradesDropOutAndThenEverySlapIsGood) {
  AIManager ai = Make({Stage(5, {Round(0, 0, 50, 50, 0)})});
  ai.ProcessOpponentStrenth(100, 0, 0);
  random.values.assign(4, 1.0f);  // always the top: GREAT while any is left
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ai.HitType(random), HitType::GREAT);
  // GREAT is spent: GOOD now spans 0..50 alone, keeping its width.
  auto ranges = ai.DrawRanges();
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].hitType, HitType::GOOD);
  EXPECT_EQ(ranges[0].upperLimit, 50);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ai.HitType(random), HitType::GOOD);
  EXPECT_TRUE(ai.DrawRanges().empty());
  EXPECT_EQ(ai.HitType(random), HitType::GOOD);
  EXPECT_EQ(ai.HitType(random), HitType::GOOD);
  EXPECT_EQ(ai.totalGoodHits(), -2);
}

TEST_F(OpponentModel, MissesShareOnlyGradesInPlay) {
  // Half misses, spread over GOOD and PERFECT only; GREAT at 0 gets nothing, ever.
  AIManager ai = Make({Stage(5, {Round(0, 50, 25, 0, 25)})});
  ai.ProcessOpponentStrenth(100, 0, 0);
  EXPECT_EQ(ai.totalGoodHits(), 5);     // (25 + 25) of 100 at 10 a slap
  EXPECT_EQ(ai.totalGreatHits(), 0);
  EXPECT_EQ(ai.totalPerfectHits(), 3);  // 50 at 20: 2.5 rounded up
  EXPECT_EQ(ai.totalMissHits(), 4);     // half of 8
  for (const auto& r : ai.DrawRanges()) EXPECT_NE(r.hitType, HitType::GREAT);
}

TEST_F(OpponentModel, EqualWidthsKeepGradeOrder) {
  AIManager ai = Make({Stage(5, {Round(0, 25, 25, 25, 25)})});
  ai.ProcessOpponentStrenth(100, 0, 0);
  auto ranges = ai.DrawRanges();
  ASSERT_EQ(ranges.size(), 4u);
  const HitType order[] = {HitType::GOOD, HitType::GREAT, HitType::PERFECT, HitType::NONE};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ranges[i].hitType, order[i]) << i;
  EXPECT_EQ(ranges[3].lowerLimit, 76);
  EXPECT_EQ(ranges[3].upperLimit, 100);
}

TEST_F(OpponentModel, StageRecordsCoverStagesBelowTheirIdAndTheLastCoversTheRest) {
  AIManager ai = Make({Stage(5, {Round(0, 0, 100, 0, 0), Round(1, 0, 0, 100, 0)}),
                       Stage(10, {Round(0, 0, 0, 0, 100)})});
  const struct {
    int stage;
    float perfectPercent;
  } cases[] = {{0, 0}, {4, 0}, {5, 100}, {9, 100}, {10, 100}, {250, 100}};
  for (const auto& c : cases) {
    ai.ProcessOpponentStrenth(100, c.stage, 0);
    EXPECT_EQ(ai.aiRoundConfig().ph, c.perfectPercent) << "stage " << c.stage;
  }
  // A round without a record keeps the one chosen before.
  ai.ProcessOpponentStrenth(100, 0, 1);
  EXPECT_EQ(ai.aiRoundConfig().grh, 100);
  ai.ProcessOpponentStrenth(100, 7, 1);
  EXPECT_EQ(ai.aiRoundConfig().grh, 100);
}

TEST_F(OpponentModel, LevelsByVariant) {
  AIManager ai = Make({Stage(5, {Round(0, 0, 100, 0, 0)})});
  tuning.slapRework = 1;
  ai.Upgrade(2, 1);
  EXPECT_EQ(ai.aiHealthLevel(), 7);
  EXPECT_EQ(ai.aiPowerLevel(), 7);
  ai.Upgrade(INT32_MAX, 2);  // a hand-edited save: no overflow, just a strong opponent
  EXPECT_FLOAT_EQ(ai.aiPowerLevel(), 3.0f * 2147483647.0f + 2);

  tuning.slapRework = 0;
  ai.SetAIHpFactor(0);
  ai.SetAIPowerFactor(-3);
  ai.Upgrade(3, 2);  // the round does not matter in the classic model
  EXPECT_EQ(ai.AIHpFactor(), 10);
  EXPECT_EQ(ai.AIPowerFactor(), 5);
  EXPECT_FLOAT_EQ(ai.aiHealthLevel(), 3);    // 10 / 10 × 3
  EXPECT_FLOAT_EQ(ai.aiPowerLevel(), 7.5f);  // 5 / 2 × 3
  // Which the classic formulas turn into startHP + 10 × stage and base + 5 × stage.
  EXPECT_EQ(health.TotalHP(ai.aiHealthLevel(), true), 130);
  EXPECT_EQ(power.MaxPower(ai.aiPowerLevel(), true), 25);
}

TEST_F(OpponentModel, CountsAreWorkedInSinglePrecision) {
  // The shipped stage-0 opener: 30 % of 100 health is 30.000002 in float, so a
  // 30-point GREAT plans two slaps where exact arithmetic would plan one.
  PowerManager power20({.playerGoodHitMultiplier = 1, .playerGreatHitMultiplier = 1.5f, .baseRewardCoins = 20}, tuning);
  AIManager ai({.aiStageConfigs = {Stage(2, {Round(0, 40, 50, 10, 0)})}}, power20, health, tuning);
  ai.ProcessOpponentStrenth(100, 0, 0);
  EXPECT_EQ(ai.totalGoodHits(), 4);   // 70 at 20: 3.5
  EXPECT_EQ(ai.totalGreatHits(), 2);
  EXPECT_EQ(ai.totalMissHits(), 3);   // 40 % of 6: 2.4

  // Grades tuned to zero power plan saturated counts; the total saturates
  // instead of overflowing.
  PowerManager powerless({.baseRewardCoins = 20}, tuning);
  AIManager broken({.aiStageConfigs = {Stage(2, {Round(0, 0, 50, 50, 0)})}}, powerless, health, tuning);
  broken.ProcessOpponentStrenth(100, 0, 0);
  EXPECT_EQ(broken.totalGoodHits(), INT32_MAX);
  EXPECT_EQ(broken.totalHits(), INT32_MAX);
}

TEST_F(OpponentModel, PlanningLogsThreeLinesInOrder) {
  std::vector<std::string> lines;
  int sink = pc::AddLogSink([&](std::string_view l) { lines.emplace_back(l); });
  AIManager ai = Make({Stage(5, {Round(0, 0, 50, 50, 0)})});
  ai.SetAiPowerLevel(2.5f);  // power 15: GOOD 15, PERFECT 30, GREAT 22.5
  ai.ProcessOpponentStrenth(100, 0, 0);
  pc::RemoveLogSink(sink);
  EXPECT_EQ(lines, (std::vector<std::string>{"aiPowerLevel: 2.5, goodHitPower: 15",
                                             "aiPowerLevel: 2.5, perfectHitPower: 30",
                                             "aiPowerLevel: 2.5, greatHitPower: 22.5"}));
}

}  // namespace
}  // namespace game
