// Points of a round: victory points and the knock-out bonus of a won round,
// kept per round of the championship in the record, and loser points.
#include "game/match/game_manager.h"
#include "game/shared/numeric.h"

namespace game {

int32_t GameManager::BonusOf(HitType hitType) {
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

std::string GameManager::BonusType(int32_t points) {
  switch (points) {
    case OKAY_BONUS: return "OKAY";
    case GREAT_BONUS: return "GREAT";
    case PERFECT_BONUS: return "PERFECT";
    default: return {};
  }
}

void GameManager::CalculateRoundPoints(HitType hitType, int32_t levelId) {
  int32_t bonus = BonusOf(hitType);
  game::PlayerData& r = playerData_;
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
      break;  // only three rounds are recorded
  }
}

int32_t GameManager::RoundVictoryPoints(int32_t completedLevel) const {
  switch (completedLevel) {
    case 0: return playerData_.Round1VictoryPoints();
    case 1: return playerData_.Round2VictoryPoints();
    case 2: return playerData_.Round3VictoryPoints();
    default: return 0;
  }
}

int32_t GameManager::RoundBonusPoints(int32_t completedLevel) const {
  switch (completedLevel) {
    case 0: return playerData_.Round1Bonus();
    case 1: return playerData_.Round2Bonus();
    case 2: return playerData_.Round3Bonus();
    default: return 0;
  }
}

int32_t GameManager::RoundTotalPoints(int32_t completedLevel) const {
  // Both come from the save file; a hand-edited one must not overflow the sum.
  return SaturateToInt(int64_t{RoundBonusPoints(completedLevel)} + RoundVictoryPoints(completedLevel));
}

int32_t GameManager::RoundLoserPoints(int32_t failedLevel) const {
  switch (failedLevel) {
    case 0: return ROUND1_LOSER_POINTS;
    // Losing round 2 still pays what round 1 earned.
    case 1: return SaturateToInt(int64_t{playerData_.Round1VictoryPoints()} + ROUND2_LOSER_POINTS);
    case 2: return ROUND3_LOSER_POINTS;
    default: return 0;
  }
}

}  // namespace game
