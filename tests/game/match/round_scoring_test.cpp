/*
 * Checks how won rounds turn into points, on a GameManager constructed directly, without a world
 * or scene data. CalculateRoundPoints writes victory and bonus points into the static player
 * record, and the Round... getters work from that same record. Because the record is shared, it
 * has to be reset around each test and between table cases.
 */
#include <gtest/gtest.h>

#include "game/match/game_manager.h"

namespace game {
namespace {

using HitType = GameManager::HitType;

struct RoundScoring : ::testing::Test {
  GameManager director;
  // A reference to the static record, so assigning to it resets what the director itself reads.
  PlayerData& record = GameManager::PlayerData();
  void SetUp() override { record = PlayerData{}; }
  void TearDown() override { record = PlayerData{}; }
};

// Victory points depend on the level alone (30, 40, 50) and the bonus on the grade alone: GREAT on
// level 1 gives 40 + 30 = 70. The value 17 is no named grade; it still earns the victory points
// but no bonus.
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
    director.CalculateRoundPoints(c.grade, c.level);
    EXPECT_EQ(director.RoundVictoryPoints(c.level), c.victory) << c.level;
    EXPECT_EQ(director.RoundBonusPoints(c.level), c.bonus) << c.level;
    EXPECT_EQ(director.RoundTotalPoints(c.level), c.victory + c.bonus) << c.level;
    EXPECT_EQ(GameManager::BonusType(director.RoundBonusPoints(c.level)), c.name);
    for (int other = 0; other < 3; ++other) {
      if (other == c.level) continue;
      EXPECT_EQ(director.RoundTotalPoints(other), 0) << "round " << other << " untouched";
    }
  }
}

// Levels outside 0 to 2 leave the record untouched and read as 0. A bonus label needs an exact
// match, so 41 gets none although 40 does.
TEST_F(RoundScoring, OtherLevelsRecordAndReadNothing) {
  director.CalculateRoundPoints(HitType::PERFECT, 3);
  director.CalculateRoundPoints(HitType::PERFECT, -1);
  EXPECT_EQ(record, PlayerData{});
  EXPECT_EQ(director.RoundVictoryPoints(3), 0);
  EXPECT_EQ(director.RoundBonusPoints(-1), 0);
  EXPECT_EQ(director.RoundLoserPoints(3), 0);
  for (int points : {0, 20, 41, -10}) EXPECT_EQ(GameManager::BonusType(points), "") << points;
}

TEST_F(RoundScoring, WinningARoundAgainOverwritesOnlyThatRound) {
  director.CalculateRoundPoints(HitType::PERFECT, 0);
  director.CalculateRoundPoints(HitType::GOOD, 1);
  // Replaces the 40 + 10 from the line above with 40 + 30, so the round totals 70 and not 120.
  director.CalculateRoundPoints(HitType::GREAT, 1);
  EXPECT_EQ(director.RoundTotalPoints(0), 70);
  EXPECT_EQ(director.RoundTotalPoints(1), 70);
}

// The losers' own points are 10, 15 and 20. Round 1 adds the victory points stored for round 0, 15
// + 30 = 45, but not the bonus of 10.
TEST_F(RoundScoring, LoserPointsCarryRoundOneIntoRoundTwo) {
  EXPECT_EQ(director.RoundLoserPoints(0), 10);
  EXPECT_EQ(director.RoundLoserPoints(1), 15);
  EXPECT_EQ(director.RoundLoserPoints(2), 20);
  director.CalculateRoundPoints(HitType::GOOD, 0);
  EXPECT_EQ(director.RoundLoserPoints(1), 45);
  EXPECT_EQ(director.RoundLoserPoints(2), 20);  // round 3 pays only its own

  // Points read back from a hand-edited save saturate instead of overflowing.
  record.SetRound1VictoryPoints(INT32_MAX);
  record.SetRound1Bonus(40);
  EXPECT_EQ(director.RoundLoserPoints(1), INT32_MAX);
  EXPECT_EQ(director.RoundTotalPoints(0), INT32_MAX);
}

}  // namespace
}  // namespace game
