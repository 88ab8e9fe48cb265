/*
 * Stateless helpers that turn elapsed time into a whole label value and a float balance into text.
 */
#include "game/ui/count_up.h"

#include <cmath>

#include "game/shared/number_format.h"
#include "game/shared/numeric.h"

namespace game::count_up {

int32_t RunningValue(int32_t score, int32_t target, float elapsed, float duration) {
  if (duration <= 0 || elapsed >= duration) return target;
  const float t = elapsed / duration;
  // From 0 to 10, a quarter through, gives 2.5, shown as 3.
  const float v = static_cast<float>(score) + (static_cast<float>(target) - static_cast<float>(score)) * t;
  return CeilToInt(v);
}

std::string CoinText(float balance) { return FormatNumber(std::round(balance), "0000"); }

}  // namespace game::count_up
