// The director's round-scoring operations: the rules are round_points', the
// record the director's.
#include "game/match/game_manager.h"
#include "game/progression/round_points.h"

namespace game {

// The one operation here that is not const, so it may change the record. It does not call Save; a
// caller that needs the result written must do so.
void GameManager::CalculateRoundPoints(HitType hitType, int32_t levelId) {
  round_points::CalculateRoundPoints(playerData_, hitType, levelId);
}
// This and the three queries after it are const and leave the director's record as it is, so they
// can be asked repeatedly.
int32_t GameManager::RoundVictoryPoints(int32_t completedLevel) const {
  return round_points::RoundVictoryPoints(playerData_, completedLevel);
}
int32_t GameManager::RoundBonusPoints(int32_t completedLevel) const {
  return round_points::RoundBonusPoints(playerData_, completedLevel);
}
int32_t GameManager::RoundTotalPoints(int32_t completedLevel) const {
  return round_points::RoundTotalPoints(playerData_, completedLevel);
}
int32_t GameManager::RoundLoserPoints(int32_t failedLevel) const {
  return round_points::RoundLoserPoints(playerData_, failedLevel);
}
std::string GameManager::BonusType(int32_t points) { return round_points::BonusType(points); }

}  // namespace game
