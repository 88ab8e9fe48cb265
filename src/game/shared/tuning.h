#pragma once
// The tuning the rules read: the model variant (SlapRework), the upgrade-button
// variant (RewardupgradeTest), the win-streak rule and the game mode. Scene
// values at start-up, overwritten once by the remote variables; every later
// computation sees the new value. The director keeps the one set
// (GameManager::SlapRework() and friends); a rule takes it as an argument or
// keeps a reference handed in when it is made.
#include <cstdint>

#include "game/shared/duel_types.h"

namespace game {

struct Tuning {
  int32_t slapRework = 0;
  int32_t rewardupgradeTest = 0;
  int32_t winStreak = 0;
  Mode gameMode = Mode::NORMAL;

  /// The rework formulas run from 1 on; anything below is the classic model.
  bool Rework() const { return slapRework >= 1; }
  /// Only variant 2 gives the opponent its own grade multipliers.
  bool OpponentOwnMultipliers() const { return slapRework == 2; }
};

}  // namespace game
