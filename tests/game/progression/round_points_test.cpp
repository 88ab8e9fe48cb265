/*
 * Scores won rounds on a PlayerData record and reads the points back. CalculateRoundPoints writes
 * victory points and a bonus into the slot of one level, and the readers then take victory, bonus,
 * total or loser points from that same record. The fixture hands each test a new record, so what a
 * test reads comes from its own calls.
 */
#include <gtest/gtest.h>

#include "game/progression/round_points.h"

namespace game::round_points {
namespace {

struct RoundScoring : ::testing::Test {
  PlayerData record;
};

// The level sets the victory points (30, 40, 50 for levels 0, 1, 2) and the grade sets the bonus
// on top: GREAT at level 1 gives 40 + 30 = 70. A grade outside the enum, such as 17, still earns
// the victory points but no bonus.
TEST_F(RoundScoring, KnockOutsRecordVictoryAndBonusPerRound) {
  const struct {
    HitType grade;
    int level;
    int victory, bonus;
    const char* name;
  } cases[] = {
      {HitType::GREAT, 1, 40, 30, "GREAT"},        {HitType::POWER_SLAP, 0, 30, 40, "PERFECT"},
      {HitType::ONE_SLAP, 2, 50, 40, "PERFECT"},   {HitType::PERFECT, 0, 30, 40, "PERFECT"},
      {HitType::GOOD, 2, 50, 10, "OKAY"},          {HitType::NONE, 1, 40, 0, ""},
      {static_cast<HitType>(17), 0, 30, 0, ""},
  };
  for (const auto& c : cases) {
    record = PlayerData{};
    CalculateRoundPoints(record, c.grade, c.level);
    EXPECT_EQ(RoundVictoryPoints(record, c.level), c.victory) << c.level;
    EXPECT_EQ(RoundBonusPoints(record, c.level), c.bonus) << c.level;
    EXPECT_EQ(RoundTotalPoints(record, c.level), c.victory + c.bonus) << c.level;
    EXPECT_EQ(BonusType(RoundBonusPoints(record, c.level)), c.name);
    for (int other = 0; other < 3; ++other) {
      if (other == c.level) continue;
      EXPECT_EQ(RoundTotalPoints(record, other), 0) << "round " << other << " untouched";
    }
  }
}

TEST_F(RoundScoring, OtherLevelsRecordAndReadNothing) {
  CalculateRoundPoints(record, HitType::PERFECT, 3);
  CalculateRoundPoints(record, HitType::PERFECT, -1);
  EXPECT_EQ(record, PlayerData{});
  EXPECT_EQ(RoundVictoryPoints(record, 3), 0);
  EXPECT_EQ(RoundBonusPoints(record, -1), 0);
  EXPECT_EQ(RoundLoserPoints(record, 3), 0);
  for (int points : {0, 20, 41, -10}) EXPECT_EQ(BonusType(points), "") << points;
}

TEST_F(RoundScoring, WinningARoundAgainOverwritesOnlyThatRound) {
  CalculateRoundPoints(record, HitType::PERFECT, 0);
  CalculateRoundPoints(record, HitType::GOOD, 1);
  CalculateRoundPoints(record, HitType::GREAT, 1);
  EXPECT_EQ(RoundTotalPoints(record, 0), 70);
  EXPECT_EQ(RoundTotalPoints(record, 1), 70);
}

TEST_F(RoundScoring, LoserPointsCarryRoundOneIntoRoundTwo) {
  EXPECT_EQ(RoundLoserPoints(record, 0), 10);
  EXPECT_EQ(RoundLoserPoints(record, 1), 15);
  EXPECT_EQ(RoundLoserPoints(record, 2), 20);
  CalculateRoundPoints(record, HitType::GOOD, 0);
  // 45 is round two's own 15 plus the 30 victory points of round one; the bonus of 10 that GOOD
  // earned there stays out.
  EXPECT_EQ(RoundLoserPoints(record, 1), 45);
  EXPECT_EQ(RoundLoserPoints(record, 2), 20);  // round 3 pays only its own

  // Points read back from a hand-edited save saturate instead of overflowing.
  record.SetRound1VictoryPoints(INT32_MAX);
  record.SetRound1Bonus(40);
  EXPECT_EQ(RoundLoserPoints(record, 1), INT32_MAX);
  EXPECT_EQ(RoundTotalPoints(record, 0), INT32_MAX);
}

}  // namespace
}  // namespace game::round_points
