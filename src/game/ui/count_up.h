#pragma once
// The arithmetic behind the count-up labels and the coin flights' running
// balance, apart from the frames that drive them.
#include <cstdint>
#include <string>

namespace game::count_up {

/// The value a count-up shows `elapsed` seconds into `duration`: the linear
/// blend from `score` to `target`, rounded up (also when counting down).
int32_t RunningValue(int32_t score, int32_t target, float elapsed, float duration);

/// The coin counter's text for a running balance: rounded, at least four digits.
std::string CoinText(float balance);

}  // namespace game::count_up
