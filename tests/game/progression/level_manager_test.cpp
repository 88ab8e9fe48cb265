/*
 * Checks how a player moves through stages and levels and what is reported on the way. The record
 * holds a stage number that keeps growing, while the table is finite, so the number is wrapped to
 * find the stage to play. NextLevel steps through the current stage; after its last level it
 * raises the record's number, selects the next stage's first level and sends one event to each of
 * three analytics sinks. A stage and level must be selected before NextLevel is called, which
 * Select or Init does.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/progression/level_manager.h"
#include "game/services/analytics_marketing.h"
#include "game/services/analytics_progress.h"
#include "game/services/analytics_social.h"
#include "platform/analytics.h"

namespace game {
namespace {

// Stands in for the analytics backend and flattens each event into one string, so a test can
// compare name, parameters and order together. The JSON type sorts its keys, which makes the
// dumped text stable.
struct CapturedEvents : pc::Analytics {
  std::vector<std::string> events;  // "sink name params"
  void LogEvent(std::string_view sink, std::string_view name, const nlohmann::json& params) override {
    events.push_back(std::string(sink) + " " + std::string(name) + " " + params.dump());
  }
};

/// The stage table a stages.json text gives.
std::vector<Stage> LoadStages(const char* text) {
  const pc::Json json = pc::Json::parse(text);
  return LevelManager::Load(pc::DataNode(&json, "stages.json", ""));
}

// Builds a regular table in which the character id tells both positions: stage 1, level 2 has
// character 12.
std::vector<Stage> Table(int stages, int levelsPerStage = 3) {
  std::vector<Stage> out;
  for (int s = 0; s < stages; ++s) {
    Stage stage{.id = s, .levels = {}};
    for (int l = 0; l < levelsPerStage; ++l) stage.levels.push_back({.id = l, .characterId = 10 * s + l});
    out.push_back(stage);
  }
  return out;
}

// The sink is declared first because the three reporters take its address. No test hands them to
// the level manager, yet its events reach the sink through them, so they have to live as long as
// the test.
struct Progression : ::testing::Test {
  CapturedEvents sink;
  ProgressAnalytics progress{&sink};
  SocialAnalytics social{&sink};
  MarketingAnalytics marketing{&sink};
  PlayerData record;

  // Start-up's selection: the stage wraps, the record keeps its number.
  void Select(LevelManager& lm, int stageId, int levelId) {
    // The record gets the raw number and the lookup the wrapped one. Storing the wrapped number
    // would lose how far the player has come.
    record.SetStageId(stageId);
    lm.SetCurrentStage(lm.FindStageById(lm.WrapStageId(stageId)));
    lm.SetCurrentLevel(LevelManager::FindLevelById(lm.currentStage(), levelId));
  }
};

TEST_F(Progression, LevelsAdvanceInsideAStage) {
  LevelManager lm(Table(3));
  Select(lm, 0, 1);  // a record saved at level 1 resumes there
  ASSERT_NE(lm.currentLevel(), nullptr);
  EXPECT_EQ(lm.currentLevel()->characterId, 1);
  EXPECT_EQ(lm.NextLevel(record)->id, 2);
  EXPECT_EQ(lm.currentStage()->id, 0);
  // Moving on inside a stage reports nothing; only a change of stage does.
  EXPECT_TRUE(sink.events.empty());
}

TEST_F(Progression, ChampionshipAdvancesTheStageAndReportsIt) {
  LevelManager lm(Table(3));
  Select(lm, 0, 2);
  EXPECT_EQ(lm.NextLevel(record)->id, 0);
  EXPECT_EQ(record.StageId(), 1);
  EXPECT_EQ(lm.currentStage()->id, 1);
  // The progress event carries the stage just finished, 00000, while the other two carry the new
  // one, 1. The order of the sinks is part of the check.
  EXPECT_EQ(sink.events,
            (std::vector<std::string>{
                R"(progress progression {"level1":")" PALMCLASH_VERSION R"(","level2":"00000","status":"start"})",
                R"(social fb_mobile_level_achieved {"fb_level":"stage_1"})", "marketing level_achieved_1 {}"}));
}

TEST_F(Progression, StageNumbersKeepCountingPastTheTable) {
  LevelManager lm(Table(3));
  Select(lm, 2, 2);
  lm.NextLevel(record);
  EXPECT_EQ(record.StageId(), 3);
  EXPECT_EQ(lm.currentStage()->id, 0);
  EXPECT_EQ(lm.currentLevel()->id, 0);
  ASSERT_EQ(sink.events.size(), 3u);
  EXPECT_NE(sink.events[0].find("\"00002\""), std::string::npos);
  EXPECT_NE(sink.events[1].find("stage_3"), std::string::npos);
  EXPECT_EQ(sink.events[2], "marketing level_achieved_3 {}");

  // A record far past the table: stage 7 of 3 plays stage 1 and stays 7.
  Select(lm, 7, 0);
  EXPECT_EQ(lm.currentStage()->id, 1);
  EXPECT_EQ(record.StageId(), 7);

  // A hand-edited save at the largest stage number neither overflows nor
  // wraps negative: the count stops there, the level number saturates.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // The largest number leaves 1 when divided by 3, so this selects the last level of table stage 1
  // and the next step must try to raise the count.
  Select(lm, kMax, 2);
  lm.NextLevel(record);
  EXPECT_EQ(record.StageId(), kMax);
  EXPECT_EQ(lm.currentLevel()->id, 0);
  EXPECT_EQ(lm.ContinuousLevelNumber(kMax, 2), kMax);
  // The largest stage whose number still fits: 715827882 × 3 + 1 is exactly 2147483647, reached
  // without saturating.
  EXPECT_EQ(lm.ContinuousLevelNumber(kMax / 3, 1), kMax / 3 * 3 + 1);
  EXPECT_EQ(lm.ContinuousLevelNumber(std::numeric_limits<int32_t>::min(), 0), std::numeric_limits<int32_t>::min());
}

TEST_F(Progression, StagesOfAnyLengthAdvanceLevelByLevelToTheirLast) {
  // Five levels, then one: the loader takes both, and only the last level ends a stage.
  LevelManager lm(LoadStages(R"({"stages": [
      {"id": 0, "levels": [{"id": 0, "characterId": 1}, {"id": 1, "characterId": 2}, {"id": 2, "characterId": 3},
                           {"id": 3, "characterId": 4}, {"id": 4, "characterId": 5}]},
      {"id": 1, "levels": [{"id": 0, "characterId": 6}]}]})"));
  Select(lm, 0, 2);
  // The last level comes from the stage's own list, not from a fixed three levels.
  EXPECT_EQ(lm.LastLevelId(), 4);
  EXPECT_EQ(lm.NextLevel(record)->id, 3);
  EXPECT_EQ(lm.NextLevel(record)->id, 4);
  EXPECT_EQ(record.StageId(), 0);
  EXPECT_EQ(lm.NextLevel(record)->id, 0);
  EXPECT_EQ(record.StageId(), 1);
  EXPECT_EQ(lm.LastLevelId(), 0);
  EXPECT_EQ(lm.NextLevel(record)->characterId, 1);  // a one-level stage is over at once
  EXPECT_EQ(record.StageId(), 2);
  // The linear modes count every level of the stages before: 5 + 1 a round of the table.
  EXPECT_EQ(lm.ContinuousLevelNumber(0, 4), 4);
  EXPECT_EQ(lm.ContinuousLevelNumber(1, 0), 5);
  // Stage 2 is one full round of six levels in, so level 3 gives 6 + 3 = 9. Stage -1 is the
  // one-level stage just before the start, hence -1.
  EXPECT_EQ(lm.ContinuousLevelNumber(2, 3), 9);
  EXPECT_EQ(lm.ContinuousLevelNumber(-1, 0), -1);
}

TEST(StageTable, RefusesAStageWithoutLevelsOrWithIdsOutOfOrder) {
  // In turn: a stage with no levels, a level list starting at id 1, a stage list starting at id 1,
  // and no stages at all.
  for (const char* text : {R"({"stages": [{"id": 0, "levels": []}]})",
                           R"({"stages": [{"id": 0, "levels": [{"id": 1, "characterId": 1}]}]})",
                           R"({"stages": [{"id": 1, "levels": [{"id": 0, "characterId": 1}]}]})", R"({"stages": []})"}) {
    EXPECT_THROW(LoadStages(text), pc::DataError) << text;
  }
}

TEST_F(Progression, LookupsReturnNoneForUnknownIds) {
  LevelManager lm(Table(3));
  // Lookups match ids exactly and never wrap, so a caller with a growing stage number has to pass
  // it through WrapStageId first.
  EXPECT_EQ(lm.FindStageById(3), nullptr);
  EXPECT_EQ(lm.FindStageById(-1), nullptr);
  EXPECT_EQ(LevelManager::FindLevelById(lm.FindStageById(0), 3), nullptr);
  // A null stage is accepted, so the result of a failed stage lookup can be passed straight on.
  EXPECT_EQ(LevelManager::FindLevelById(nullptr, 0), nullptr);
  EXPECT_EQ(lm.WrapStageId(-1), 2);
  EXPECT_EQ(lm.ContinuousLevelNumber(2, 1), 7);
  lm.Init(1, 2);
  EXPECT_EQ(lm.currentLevel()->characterId, 12);
  // Changes the level and keeps the stage: still stage 1, so character 10.
  lm.SetLevel(0);
  EXPECT_EQ(lm.currentLevel()->characterId, 10);
}

// Five digits is a minimum width: 7 is filled up with zeros, 123456 stays whole.
TEST(ProgressAnalytics, StageNumberPadsButNeverCuts) {
  CapturedEvents sink;
  ProgressAnalytics progress{&sink};
  progress.OnStageStart(7);
  progress.OnStageStart(123456);
  ASSERT_EQ(sink.events.size(), 2u);
  EXPECT_NE(sink.events[0].find("\"00007\""), std::string::npos);
  EXPECT_NE(sink.events[1].find("\"123456\""), std::string::npos);
}

}  // namespace
}  // namespace game
