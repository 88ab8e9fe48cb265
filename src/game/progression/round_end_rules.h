#pragma once
// The round end panel's table: what each outcome shows in each game mode,
// where its main button leads, and what declining the one-slap second chance
// pays. The panel (ui/level_complate_panel) plays it out.
#include <cstdint>

#include "game/shared/duel_types.h"

namespace game::round_end_rules {

/// How the panel presents an outcome.
struct Presentation {
  const char* headline = "";    ///< "K.O." or "K.O. WINNER"
  bool champion = false;        ///< "CHAMPION" shows
  const char* mainButton = "";  ///< "RETRY", "NEXT ROUND" or "NEXT CHAMPIONSHIP"
  bool won = false;             ///< confetti and the success haptic (else the failure haptic)
  bool champWinner = false;     ///< the championship group shows
  bool operator==(const Presentation&) const = default;
};
/// A championship is presented as one only in a mode that has championships;
/// elsewhere the stage's last round reads as any other won round.
Presentation PresentationOf(Result result, Mode mode);

/// What the main button does before the next fight.
struct NextStep {
  bool interstitial = false;      ///< an interstitial is attempted (the pacing decides)
  bool nextChampionship = false;  ///< the next stage's arena loads; otherwise a fresh fight at the saved level
  bool operator==(const NextStep&) const = default;
};
/// `failedLastLevel`: the round lost was the stage's last (its summary has
/// already asked for an interstitial).
NextStep NextRoundStep(Result result, Mode mode, bool failedLastLevel);

/// Where declining the one-slap second chance leads.
enum class Declined {
  LostChampionship,  ///< the stage's last round: the summary in NORMAL mode, then RETRY
  ConsolationCoins,  ///< SlapRework 1: the round's loser points are paid, then RETRY
  RetryAtOnce,       ///< straight into the retry
};
Declined AfterOneSlapDeclined(bool failedLastLevel, int32_t slapRework);

}  // namespace game::round_end_rules
