/*
 * Reads the stage table and moves through it as rounds are won. Loading insists that ids equal
 * positions, and the rest relies on this: a wrapped stage number is both an index into the table
 * and an id to look up. Within a stage the level pointer steps by id; past the last level the
 * record's stage number goes up by one and the lookup wraps to the table's start when needed.
 */
#include "game/progression/level_manager.h"

#include <string>

#include "game/services/analytics_marketing.h"
#include "game/services/analytics_progress.h"
#include "game/services/analytics_social.h"
#include "game/shared/numeric.h"

namespace game {

std::vector<Stage> LevelManager::Load(const pc::DataNode& node) {
  std::vector<Stage> stages;
  pc::DataNode list = node["stages"];
  for (size_t i = 0; i < list.Size(); ++i) {
    pc::DataNode st = list[i];
    Stage stage;
    stage.id = st["id"].Int();
    // WrapStageId returns a position that FindStageById then takes as an id, so the two must
    // agree.
    if (stage.id != static_cast<int32_t>(i)) st["id"].Fail("expected " + std::to_string(i) + " (ids run 0..N-1 in order)");
    pc::DataNode levels = st["levels"];
    for (size_t k = 0; k < levels.Size(); ++k) {
      pc::DataNode lv = levels[k];
      Level level{.id = lv["id"].Int(),
                  .characterId = lv["characterId"].Int(),
                  .noOfHitsToKill = lv.Int("noOfHitsToKill", 0)};
      if (level.id != static_cast<int32_t>(k)) lv["id"].Fail("expected " + std::to_string(k));
      stage.levels.push_back(level);
    }
    if (stage.levels.empty()) levels.Fail("a championship needs at least one level");
    stages.push_back(std::move(stage));
  }
  if (stages.empty()) list.Fail("needs at least one stage");
  return stages;
}

const Stage* LevelManager::FindStageById(int32_t id) const {
  for (const auto& s : stages_)
    if (s.id == id) return &s;
  return nullptr;
}

const Level* LevelManager::FindLevelById(const Stage* stage, int32_t levelId) {
  if (!stage) return nullptr;
  for (const auto& l : stage->levels)
    if (l.id == levelId) return &l;
  return nullptr;
}

int32_t LevelManager::ContinuousLevelNumber(int32_t stageId, int32_t levelId) const {
  // Without stages there is nothing to count, and the division below would be by zero.
  if (stages_.empty()) return levelId;
  // Whole rounds of the table first, then the stages before this one in it;
  // a negative stage number counts back the same way (floor division).
  const int32_t inTable = WrapStageId(stageId);
  // Taking `inTable` off first makes the division exact, so truncation cannot spoil negative
  // numbers. With four stages of three levels, stage 9 level 2 gives 2 rounds × 12 + 3 + 2 = 29,
  // and stage -1 level 0 gives -12 + 9 + 0 = -3.
  const int64_t rounds = (int64_t{stageId} - inTable) / static_cast<int64_t>(stages_.size());
  int64_t perRound = 0, before = 0;
  for (size_t i = 0; i < stages_.size(); ++i) {
    const auto levels = static_cast<int64_t>(stages_[i].levels.size());
    perRound += levels;
    if (static_cast<int32_t>(i) < inTable) before += levels;
  }
  return SaturateToInt(rounds * perRound + before + levelId);
}

int32_t LevelManager::TotalLevels() const {
  return currentStage_ ? static_cast<int32_t>(currentStage_->levels.size()) : 0;
}

int32_t LevelManager::LastLevelId() const {
  return currentStage_ && !currentStage_->levels.empty() ? currentStage_->levels.back().id : -1;
}

int32_t LevelManager::WrapStageId(int32_t stageId) const {
  return WrapIndex(stageId, static_cast<int32_t>(stages_.size()));
}

void LevelManager::Init(int32_t stageId, int32_t levelId) {
  // The id is looked up as given, without wrapping; an id outside the table leaves both the stage
  // and the level null.
  currentStage_ = FindStageById(stageId);
  currentLevel_ = FindLevelById(currentStage_, levelId);
}

const Level* LevelManager::NextLevel(PlayerData& record) {
  // With no current level this starts from -1, so the next one is level 0.
  int32_t next = (currentLevel_ ? currentLevel_->id : -1) + 1;
  const Level* found = FindLevelById(currentStage_, next);
  if (found && next < TotalLevels()) {
    currentLevel_ = found;
    return currentLevel_;
  }

  // Championship complete.
  if (auto* progress = ProgressAnalytics::Instance()) progress->OnStageStart(record.StageId());
  int32_t s = SaturateToInt(int64_t{record.StageId()} + 1);
  // Only the stage number is written; the record's levelId is left to the caller.
  record.SetStageId(s);
  // With four stages, stage number 4 plays stage 0 again while the record keeps 4.
  currentStage_ = FindStageById(WrapStageId(s));
  const Level* first = FindLevelById(currentStage_, 0);
  // The event numbers keep counting past the table's end; only the lookup wraps.
  if (auto* social = SocialAnalytics::Instance()) social->LogAchievedLevelEvent("stage_" + std::to_string(s));
  if (auto* marketing = MarketingAnalytics::Instance())
    marketing->LogCustomEvent("level_achieved_" + std::to_string(s));
  currentLevel_ = first;
  return currentLevel_;
}

}  // namespace game
