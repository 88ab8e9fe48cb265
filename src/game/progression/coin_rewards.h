#pragma once
// What the result popups pay: the championship summary's six rows and total,
// a round's coins in the linear modes, the video multipliers drawn on each
// opening, the shot-type label of a bonus and the round coins popup's title.
#include <array>
#include <cstdint>
#include <string>

#include "game/progression/player_data.h"
#include "game/shared/duel_types.h"

namespace game::coin_rewards {

/// The summary's video multiplier for a draw `r` in 0..99: 2 below 60, 3 below 90, else 4.
int32_t SummaryMultiplier(int32_t r);
/// The round coins popup's: 5, 6 or 7 on the same bands.
int32_t RoundCoinsMultiplier(int32_t r);

/// "PERFECT" from 40, "GREAT" from 30, empty at 0 or below, else "OKAY".
std::string ShotType(int32_t bonus);

/// The championship summary: victory and bonus coins of rounds 1 to 3 and their total.
struct Summary {
  std::array<int32_t, 3> victory{};
  std::array<int32_t, 3> bonus{};
  int32_t total = 0;
  /// Round 3's victory row counts as coins earned (drawn in the coins colour).
  bool round3Earned = false;
};
/// The summary of the record's rounds after `result` (CHAMPIONSHIP or FAILED).
/// After a lost championship with `slapRework` 1, round 3 pays its loser points
/// (`round3LoserPoints`) instead of the recorded victory points. The total saturates.
Summary SummaryOf(const PlayerData& record, Result result, int32_t slapRework, int32_t round3LoserPoints);

/// A total times its video multiplier, saturated.
int32_t Multiplied(int32_t total, int32_t multiplier);
/// Victory + bonus coins of one round, saturated.
int32_t RoundTotal(int32_t victory, int32_t bonus);

/// The round coins popup's title: n = `currentLevelNumber` - 1 is the round
/// just won (the record has already moved past it; the number is the HUD's
/// continuous one, stageId × 3 + levelId); "TUTORIAL" when n is 0 (the first
/// slot of the ladder), else "LEVEL {n}".
std::string RoundCoinsTitle(int32_t currentLevelNumber);

}  // namespace game::coin_rewards
