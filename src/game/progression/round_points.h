#pragma once
// Points of a round: the victory points and knock-out bonus of a won round,
// kept per round of the championship in the record, and the loser points of
// a lost one. Rounds 1, 2 and 3 are the levels 0, 1 and 2; other levels
// record nothing and read 0.
#include <cstdint>
#include <string>

#include "game/progression/player_data.h"
#include "game/shared/duel_types.h"

namespace game::round_points {

inline constexpr int32_t PERFECT_BONUS = 40;
inline constexpr int32_t GREAT_BONUS = 30;
inline constexpr int32_t OKAY_BONUS = 10;
inline constexpr int32_t ROUND1_VICTORY_POINTS = 30;
inline constexpr int32_t ROUND2_VICTORY_POINTS = 40;
inline constexpr int32_t ROUND3_VICTORY_POINTS = 50;
inline constexpr int32_t ROUND1_LOSER_POINTS = 10;
inline constexpr int32_t ROUND2_LOSER_POINTS = 15;
inline constexpr int32_t ROUND3_LOSER_POINTS = 20;

/// The knock-out bonus of a grade (POWER_SLAP and ONE_SLAP count as perfect;
/// NONE and anything unknown give 0).
int32_t BonusOf(HitType hitType);
/// "OKAY" for 10, "GREAT" for 30, "PERFECT" for 40, else empty.
std::string BonusType(int32_t points);

/// Records the victory points and the bonus of `hitType` for the round of `levelId`.
void CalculateRoundPoints(PlayerData& record, HitType hitType, int32_t levelId);
int32_t RoundVictoryPoints(const PlayerData& record, int32_t completedLevel);
int32_t RoundBonusPoints(const PlayerData& record, int32_t completedLevel);
/// Bonus + victory points of the round, saturated (the record comes from a file).
int32_t RoundTotalPoints(const PlayerData& record, int32_t completedLevel);
/// 10 for round 1; round 2 pays round 1's victory points + 15; 20 for round 3.
int32_t RoundLoserPoints(const PlayerData& record, int32_t failedLevel);
/// Clears the six round fields (a stage starting again at its first level).
void ClearRounds(PlayerData& record);

}  // namespace game::round_points
