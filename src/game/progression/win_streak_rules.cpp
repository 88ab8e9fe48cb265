/*
 * Maps a win streak to its gifts, slider position and follow-up streak, without keeping state.
 */
#include "game/progression/win_streak_rules.h"

namespace game::win_streak_rules {

std::optional<StreakGifts> GiftsAt(float winStreak) {
  if (winStreak == 2) return StreakGifts{100, 500};
  if (winStreak == 5) return StreakGifts{500, 1000};
  if (winStreak == 10) return StreakGifts{1000, 3000};
  return std::nullopt;
}

float SliderTarget(float winStreak) {
  if (winStreak == 9) return 9.5f;
  // A streak of 5 goes to 6 and 8 to 9; 9 was handled above.
  if (winStreak >= 5 && winStreak < 9) return winStreak + 1;
  return winStreak;
}

int32_t StreakAfterClaim(int32_t winStreak) { return winStreak >= 10 ? 0 : winStreak; }

}  // namespace game::win_streak_rules
