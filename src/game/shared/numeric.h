#pragma once
// The one way a real of the combat and economy model becomes an integer.
// Formulas run in single precision and are cut towards zero once, at the end;
// values beyond the int32 range saturate instead of being undefined behaviour,
// and NaN reads as 0 (a zero divisor in a tuning value must not crash a round).
#include <cstdint>

namespace game {

/// Truncates towards zero; saturates at INT32_MIN/INT32_MAX; NaN gives 0.
int32_t TruncToInt(float value);
int32_t TruncToInt(double value);

/// `value` clamped into the int32 range (sums and products of record values
/// are worked in 64 bits and brought back through here).
int32_t SaturateToInt(int64_t value);

/// Smallest integer not below `value`, saturated like TruncToInt.
int32_t CeilToInt(float value);

/// Nearest integer, halves away from zero, saturated like TruncToInt.
int32_t RoundToInt(float value);

/// `value` mod `count`, never negative (a stage number past a table's end, or
/// below 0 in a hand-edited save, still picks an entry); 0 when `count` < 1.
int32_t WrapIndex(int32_t value, int32_t count);

}  // namespace game
