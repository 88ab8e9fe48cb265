#pragma once
// What each game mode changes. The progression itself (three rounds a
// championship, the next arena after the third win) is the same in all of them;
// the modes differ in how rounds are shown and paid.
#include "game/shared/duel_types.h"

namespace game {

struct GameModeRules {
  /// HUD shows "LEVEL {0}" with the continuous level number instead of championship and round.
  bool linearLabels = false;
  /// Winning the third round is presented as a championship ("CHAMPION").
  bool championshipPresentation = true;
  /// Coins of a won round are paid at once instead of kept for the championship summary.
  bool paysRoundsAtOnce = false;
  /// The win-streak track shows after every round and after a loss.
  bool showsWinStreak = false;
  /// The summary popup closes a championship and a loss in the third round.
  bool showsSummary = true;
  /// Interstitials only after a lost round (otherwise after every round except a
  /// championship and a loss in the third round).
  bool interstitialOnlyAfterLoss = false;
};

/// The rules of `mode`; an unknown value reads as NORMAL.
constexpr GameModeRules RulesOf(Mode mode) {
  switch (mode) {
    case Mode::LINEAR_WITH_STREAK:
      return {.linearLabels = true,
              .championshipPresentation = false,
              .paysRoundsAtOnce = true,
              .showsWinStreak = true,
              .showsSummary = false,
              .interstitialOnlyAfterLoss = true};
    case Mode::LINEAR_WITHOUT_STREAK:
      return {.linearLabels = true,
              .championshipPresentation = false,
              .paysRoundsAtOnce = true,
              .showsWinStreak = false,
              .showsSummary = false,
              .interstitialOnlyAfterLoss = true};
    default:
      return {};
  }
}

}  // namespace game
