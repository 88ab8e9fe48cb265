/*
 * Looks up what a round's outcome leads to, from the result and the rules of the mode; the
 * functions keep no state and can be called in any order.
 */
#include "game/progression/round_end_rules.h"

#include "game/progression/game_mode.h"

namespace game::round_end_rules {

Presentation PresentationOf(Result result, Mode mode) {
  if (result == Result::FAILED) return {.headline = "K.O.", .mainButton = "RETRY"};
  if (result == Result::CHAMPIONSHIP && RulesOf(mode).championshipPresentation)
    return {.headline = "K.O.", .champion = true, .mainButton = "NEXT CHAMPIONSHIP", .won = true, .champWinner = true};
  // A CHAMPIONSHIP in a mode without that presentation falls through to here and reads as a won
  // round.
  return {.headline = "K.O. WINNER", .mainButton = "NEXT ROUND", .won = true};
}

NextStep NextRoundStep(Result result, Mode mode, bool failedLastLevel) {
  const GameModeRules rules = RulesOf(mode);
  if (rules.interstitialOnlyAfterLoss)
    return {.interstitial = result == Result::FAILED, .nextChampionship = result == Result::CHAMPIONSHIP};
  if (result == Result::CHAMPIONSHIP) return {.interstitial = false, .nextChampionship = true};
  // Only losing the stage's last round skips the interstitial here; a win or an earlier loss
  // attempts one.
  return {.interstitial = !(result == Result::FAILED && failedLastLevel), .nextChampionship = false};
}

Declined AfterOneSlapDeclined(bool failedLastLevel, int32_t slapRework) {
  if (failedLastLevel) return Declined::LostChampionship;
  return slapRework == 1 ? Declined::ConsolationCoins : Declined::RetryAtOnce;
}

}  // namespace game::round_end_rules
