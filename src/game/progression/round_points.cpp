/*
 * Turns a hit grade and a level into points, stores them in the player record and reads them back
 * for the summary sums. The caller owns the record, and nothing here saves it. Sums are widened to
 * 64 bits before they are brought back into range.
 */
#include "game/progression/round_points.h"

#include "game/shared/numeric.h"

namespace game::round_points {

int32_t BonusOf(HitType hitType) {
  switch (hitType) {
    case HitType::PERFECT:
    case HitType::POWER_SLAP:
    case HitType::ONE_SLAP:
      return PERFECT_BONUS;
    case HitType::GREAT: return GREAT_BONUS;
    case HitType::GOOD: return OKAY_BONUS;
    default: return 0;
  }
}

// Works backwards from the points, so a POWER_SLAP, which earns 40, comes back as "PERFECT". The
// three bonus values must stay different, or the case labels collide.
std::string BonusType(int32_t points) {
  switch (points) {
    case OKAY_BONUS: return "OKAY";
    case GREAT_BONUS: return "GREAT";
    case PERFECT_BONUS: return "PERFECT";
    default: return {};
  }
}

// Overwrites the round's two fields instead of adding to them, so a round played again replaces
// its earlier points.
void CalculateRoundPoints(PlayerData& r, HitType hitType, int32_t levelId) {
  const int32_t bonus = BonusOf(hitType);
  switch (levelId) {
    case 0:
      r.SetRound1VictoryPoints(ROUND1_VICTORY_POINTS);
      r.SetRound1Bonus(bonus);
      break;
    case 1:
      r.SetRound2VictoryPoints(ROUND2_VICTORY_POINTS);
      r.SetRound2Bonus(bonus);
      break;
    case 2:
      r.SetRound3VictoryPoints(ROUND3_VICTORY_POINTS);
      r.SetRound3Bonus(bonus);
      break;
    default:
      break;  // the record keeps three rounds
  }
}

int32_t RoundVictoryPoints(const PlayerData& r, int32_t completedLevel) {
  switch (completedLevel) {
    case 0: return r.Round1VictoryPoints();
    case 1: return r.Round2VictoryPoints();
    case 2: return r.Round3VictoryPoints();
    default: return 0;
  }
}

int32_t RoundBonusPoints(const PlayerData& r, int32_t completedLevel) {
  switch (completedLevel) {
    case 0: return r.Round1Bonus();
    case 1: return r.Round2Bonus();
    case 2: return r.Round3Bonus();
    default: return 0;
  }
}

int32_t RoundTotalPoints(const PlayerData& r, int32_t completedLevel) {
  // Both come from the save file; a hand-edited one must not overflow the sum.
  return SaturateToInt(int64_t{RoundBonusPoints(r, completedLevel)} + RoundVictoryPoints(r, completedLevel));
}

// With 30 points stored for round 1, losing round 2 pays 30 + 15 = 45; with nothing stored it pays
// 15.
int32_t RoundLoserPoints(const PlayerData& r, int32_t failedLevel) {
  switch (failedLevel) {
    case 0: return ROUND1_LOSER_POINTS;
    // Losing round 2 still pays what round 1 earned.
    case 1: return SaturateToInt(int64_t{r.Round1VictoryPoints()} + ROUND2_LOSER_POINTS);
    case 2: return ROUND3_LOSER_POINTS;
    default: return 0;
  }
}

// Round 1's points must go too, or a later loss in round 2 would pay them again.
void ClearRounds(PlayerData& r) {
  r.SetRound1Bonus(0);
  r.SetRound2Bonus(0);
  r.SetRound3Bonus(0);
  r.SetRound1VictoryPoints(0);
  r.SetRound2VictoryPoints(0);
  r.SetRound3VictoryPoints(0);
}

}  // namespace game::round_points
