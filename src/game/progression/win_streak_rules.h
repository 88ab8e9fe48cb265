#pragma once
// The win streak's numbers: the gift boxes offered at streaks of 2, 5 and 10
// and what they hold, where the track's slider stands, and the streak after a
// claimed gift. (Whether a won round adds to the streak is the duel's rule:
// fighter_rules::WinStreakGrows.)
#include <cstdint>
#include <optional>

namespace game::win_streak_rules {

/// Coins of the small box and of the big one (which is also what the
/// character box pays when no character is left).
struct StreakGifts {
  int32_t smallCoins = 0;
  int32_t bigCoins = 0;
  bool operator==(const StreakGifts&) const = default;
};

/// The boxes' values at `winStreak` 2, 5 or 10; nullopt at any other streak (no boxes).
std::optional<StreakGifts> GiftsAt(float winStreak);
/// Where the slider goes for `winStreak`: 0..4 as they are, 5..8 one step
/// further (the track's gift markers take a slot), 9 halfway to 10, 10 at 10.
float SliderTarget(float winStreak);
/// The streak once its gift is claimed: a full track (10 or more) starts again.
int32_t StreakAfterClaim(int32_t winStreak);

}  // namespace game::win_streak_rules
