/*
 * Converts reals and 64-bit integers to int32 without undefined casts. The real conversions round
 * in double first and then share Saturate, so range and NaN handling live in one place.
 */
#include "game/shared/numeric.h"

#include <cmath>
#include <limits>

namespace game {

namespace {
int32_t Saturate(double whole) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(whole)) return 0;
  // 2^31 is exactly representable; anything at or past it saturates.
  if (whole >= 2147483648.0) return std::numeric_limits<int32_t>::max();
  if (whole <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(whole);
}
}  // namespace

int32_t TruncToInt(float value) { return Saturate(std::trunc(static_cast<double>(value))); }
int32_t TruncToInt(double value) { return Saturate(std::trunc(value)); }
int32_t SaturateToInt(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
int32_t CeilToInt(float value) { return Saturate(std::ceil(static_cast<double>(value))); }
int32_t RoundToInt(float value) { return Saturate(std::round(static_cast<double>(value))); }

int32_t WrapIndex(int32_t value, int32_t count) {
  if (count < 1) return 0;
  // The remainder takes the sign of value: -1 % 5 is -1, which the next line lifts to 4.
  const int32_t m = value % count;
  return m < 0 ? m + count : m;
}

}  // namespace game
