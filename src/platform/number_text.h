#pragma once
// Numbers as text, the same on every target: the desktop's standard library
// and the browser's differ (no float to_chars there), so every decimal the
// player or the trace reads is written by these few functions.
#include <string>

namespace pc {

/// The shortest decimal text that reads back as exactly `value`, in plain
/// ("0.1", "46") or exponent form ("1e+06", "1.5e-07"), whichever is shorter
/// (plain on a tie); "NaN", "Infinity", "-Infinity" for the special values.
/// The float overload gives the float's shortest form, so 0.1f reads "0.1".
std::string ShortestText(float value);
std::string ShortestText(double value);

/// `value` with exactly `decimals` digits after the point (0..99; out-of-range
/// counts are clamped), rounded to nearest, ties to even as printf does ("3.14").
std::string FixedText(double value, int decimals);

}  // namespace pc
