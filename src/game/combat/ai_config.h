#pragma once
// The opponent model's configuration records: per group of stages, per round,
// how the opponent's slaps split between misses and the three grades.
#include <cstdint>
#include <vector>

#include "game/shared/duel_types.h"

namespace game {

/// One round of a stage group. The four percentages are meant to add up to 100.
struct AIRoundConfig {
  int32_t id = 0;   ///< matched against the level id (0, 1, 2)
  float mh = 0;     ///< misses
  float goh = 0;    ///< GOOD slaps
  float grh = 0;    ///< GREAT slaps
  float ph = 0;     ///< PERFECT slaps

  int32_t ID() const { return id; }
  float MissHitPercent() const { return mh; }
  float GoodHitPercent() const { return goh; }
  float GreatHitPercent() const { return grh; }
  float PerfectHitPercent() const { return ph; }
};

/// Rounds used by every stage below `id` (and above the previous record's id).
struct AIStageConfig {
  int32_t id = 0;   ///< exclusive upper bound of the stages using this record
  std::vector<AIRoundConfig> aiRoundConfigs;

  int32_t ID() const { return id; }
  const std::vector<AIRoundConfig>& AIRoundConfigs() const { return aiRoundConfigs; }
};

/// One grade's slice of a draw.
struct Range {
  float lowerLimit = 0;
  float upperLimit = 0;
  HitType hitType = HitType::GOOD;
};

}  // namespace game
