#pragma once
// The stage table and the pointer to the stage and level being played. The
// record's stageId counts championships won and never wraps; only the table
// lookup does (stageId mod the number of stages). A stage is a championship of
// any number of levels; winning its last one is the championship.
#include <cstdint>
#include <vector>

#include "game/progression/level.h"
#include "game/progression/player_data.h"
#include "platform/scene.h"
#include "platform/storage.h"

namespace game {

class LevelManager : public pc::Component {
 public:
  /// Reads stages.json: {"stages": [{"id", "levels": [{"id", "characterId",
  /// "noOfHitsToKill"}]}]}. Throws pc::DataError unless stage ids run 0..N-1
  /// in order and every stage has at least one level, ids 0, 1, 2, ... in order.
  static std::vector<Stage> Load(const pc::DataNode& node);

  explicit LevelManager(std::vector<Stage> stages = {}) : stages_(std::move(stages)) {}

  const std::vector<Stage>& Stages() const { return stages_; }

  /// First stage with this id, or nullptr.
  const Stage* FindStageById(int32_t id) const;
  /// First level of `stage` with this id, or nullptr (also for a null stage).
  static const Level* FindLevelById(const Stage* stage, int32_t levelId);

  /// Advances after a won knock-out: the next level, or after the stage's last
  /// level the first level of the next championship (bumping `record`'s
  /// stageId and reporting it).
  const Level* NextLevel(PlayerData& record);
  void SetLevel(int32_t levelId) { currentLevel_ = FindLevelById(currentStage_, levelId); }
  void Init(int32_t stageId, int32_t levelId);

  /// Number of levels of the current stage (0 with none).
  int32_t TotalLevels() const;
  /// Id of the current stage's last level, the championship round (-1 with none).
  int32_t LastLevelId() const;

  const Stage* currentStage() const { return currentStage_; }
  void SetCurrentStage(const Stage* s) { currentStage_ = s; }
  const Level* currentLevel() const { return currentLevel_; }
  void SetCurrentLevel(const Level* l) { currentLevel_ = l; }

  /// stageId mod the table size, never negative (0 with an empty table).
  int32_t WrapStageId(int32_t stageId) const;
  /// The linear modes' level number: the levels of every stage before
  /// `stageId` (the table read round and round) + `levelId`; stageId × 3 +
  /// levelId for three-level stages. Saturated: the stage number comes from
  /// the save file, which may hold anything.
  int32_t ContinuousLevelNumber(int32_t stageId, int32_t levelId) const;

 private:
  std::vector<Stage> stages_;
  const Stage* currentStage_ = nullptr;  // points into stages_, which never changes
  const Level* currentLevel_ = nullptr;
};

}  // namespace game
