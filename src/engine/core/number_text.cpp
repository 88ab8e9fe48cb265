#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

// The digits of a candidate: value = 0.d1d2d3... x 10^(point), as text.
struct Decimal {
  std::string digits;  // no leading zeros, at least one digit
  int point = 0;       // position of the decimal point counted from the first digit
};

template <class T>
T ReadBack(const std::string& text) {
  if constexpr (sizeof(T) == sizeof(float)) return std::strtof(text.c_str(), nullptr);
  else return std::strtod(text.c_str(), nullptr);
}

std::string AsExponentText(const Decimal& d) {
  std::string s = d.digits.substr(0, 1);
  if (d.digits.size() > 1) s += "." + d.digits.substr(1);
  const int exp = d.point - 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
  return s + tail;
}

// A whole number past its significant digits is written out exactly, as
// printf's %.0f does ("16777216", not "16777220"): the same length either way.
std::string AsPlainText(const Decimal& d, double value) {
  const int n = static_cast<int>(d.digits.size());
  if (d.point <= 0) return "0." + std::string(-d.point, '0') + d.digits;
  if (d.point > n) {
    char buf[320];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
  }
  if (d.point == n) return d.digits;
  return d.digits.substr(0, d.point) + "." + d.digits.substr(d.point);
}

// Adds `delta` (+1 or -1) to the last digit of `digits`; false when that
// would change the digit count (those candidates belong to another length).
bool Nudge(std::string& digits, int delta) {
  int i = static_cast<int>(digits.size()) - 1;
  if (delta > 0) {
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) return false;
    ++digits[i];
  } else {
    while (i >= 0 && digits[i] == '0') digits[i--] = '9';
    if (i < 0) return false;
    --digits[i];
    if (digits[0] == '0') return false;
  }
  return true;
}

// The fewest significant digits that read back as `value`: printf's correctly
// rounded %e at rising precision finds the nearest candidate of each length;
// at a power of two the interval that reads back is lopsided, so the
// neighbours one step up and down get a look as well.
template <class T>
Decimal Shortest(T value) {
  constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
  char buf[64];
  for (int p = 1; p <= kMaxDigits; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(value));
    const char* e = std::strchr(buf, 'e');
    Decimal nearest;
    for (const char* c = buf; c < e; ++c)
      if (*c >= '0' && *c <= '9') nearest.digits += *c;
    nearest.point = std::atoi(e + 1) + 1;
    auto reads = [&](const Decimal& d) { return ReadBack<T>("0." + d.digits + "e" + std::to_string(d.point)) == value; };
    if (reads(nearest)) return nearest;
    Decimal best;
    double bestGap = INFINITY;
    for (int delta : {-1, 1}) {
      Decimal d = nearest;
      if (!Nudge(d.digits, delta) || !reads(d)) continue;
      const double gap = std::fabs(ReadBack<double>("0." + d.digits + "e" + std::to_string(d.point)) - double(value));
      if (gap < bestGap) best = d, bestGap = gap;
    }
    if (!best.digits.empty()) return best;
  }
  std::snprintf(buf, sizeof buf, "%.*e", kMaxDigits - 1, static_cast<double>(value));  // not reached
  return {std::string(1, buf[0]), 1};
}

template <class T>
std::string ShortestOf(T value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  const std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0) return sign + "0";
  Decimal d = Shortest<T>(std::fabs(value));
  // Trailing zeros of the significand say nothing.
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  std::string plain = AsPlainText(d, std::fabs(double(value))), exponent = AsExponentText(d);
  return sign + (exponent.size() < plain.size() ? exponent : plain);
}

}  // namespace

std::string ShortestText(float value) { return ShortestOf(value); }
std::string ShortestText(double value) { return ShortestOf(value); }

std::string FixedText(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 99);
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Up to 309 digits before the point, 99 after.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

}  // namespace pc
