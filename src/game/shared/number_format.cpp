/*
 * Turns numbers into display text and fills patterns with them. FormatNumber looks at the format
 * string and hands the value to fixed decimals, zero padding or, for whatever it does not
 * recognise, the shortest text. FormatPattern walks a pattern once and calls FormatNumber for
 * number arguments.
 */
#include "game/shared/number_format.h"

#include <charconv>
#include <cmath>

#include "platform/number_text.h"

namespace game {

namespace {

std::string Shortest(double value) {
  // Numbers of the model are floats; print the float's shortest form so 0.1f reads "0.1".
  const float f = static_cast<float>(value);
  // A value that survives the trip through float is printed as a float; others keep double
  // precision. NaN never equals itself, so it needs its own test.
  return static_cast<double>(f) == value || std::isnan(value) ? pc::ShortestText(f) : pc::ShortestText(value);
}

std::string Fixed(double value, int decimals) {
  std::string s = pc::FixedText(value, decimals);
  // The second test matches only when zeros and the point are all that follow the minus: "-0.00"
  // loses its sign, "-0.05" keeps it.
  if (s == "-0" || (s.rfind("-0.", 0) == 0 && s.find_first_not_of("0.", 1) == std::string::npos))
    s.erase(0, 1);  // no "-0.00" for a value that rounds to zero
  return s;
}

// "0000"-style: zeros give the minimum digit count, other characters are literal.
std::string ZeroPadded(double value, std::string_view format) {
  // Needs a format that passed IsZeroFormat: without a zero, both positions would be npos. For
  // "+000" first is 1, last is 3 and digits is 3, so 12 gives "+012".
  size_t first = format.find('0');
  size_t last = format.rfind('0');
  int digits = static_cast<int>(last - first + 1);
  double whole = std::round(std::fabs(value));  // halves away from zero
  std::string number = Fixed(whole, 0);
  if (static_cast<int>(number.size()) < digits) number.insert(0, digits - number.size(), '0');
  std::string out;
  // The sign is taken after rounding, so -0.4 with "00" is "00" and not "-00".
  if (value < 0 && whole != 0) out += '-';
  out.append(format.substr(0, first));
  out += number;
  out.append(format.substr(last + 1));
  return out;
}

// The zeros must form one unbroken run: "+000" passes, while "0.00" fails and falls back to the
// shortest text.
bool IsZeroFormat(std::string_view format) {
  size_t first = format.find('0');
  if (first == std::string_view::npos) return false;
  size_t last = format.rfind('0');
  for (size_t i = first; i <= last; ++i)
    if (format[i] != '0') return false;
  return true;
}

}  // namespace

std::string FormatNumber(double value, std::string_view format) {
  if (format.empty()) return Shortest(value);
  if ((format[0] == 'F' || format[0] == 'f')) {
    int decimals = 2;
    if (format.size() > 1) {
      auto [p, ec] = std::from_chars(format.data() + 1, format.data() + format.size(), decimals);
      // The digits must reach the end of the format, so "F2x" is refused, as is "F100"; a bare "F"
      // keeps 2 decimals.
      if (ec != std::errc() || p != format.data() + format.size() || decimals < 0 || decimals > 99)
        return Shortest(value);
    }
    return Fixed(value, decimals);
  }
  if (IsZeroFormat(format)) {
    if (std::isnan(value) || std::isinf(value)) return Shortest(value);
    return ZeroPadded(value, format);
  }
  return Shortest(value);
}

std::string FormatPattern(std::string_view pattern, const std::vector<FormatArg>& args) {
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    std::string_view inner = pattern.substr(i + 1, close - i - 1);
    // Without a colon find gives npos and the whole inner text is the index. "{0:000}" splits into
    // "0" and "000", so 7 becomes "007".
    std::string_view indexText = inner.substr(0, inner.find(':'));
    std::string_view numberFormat = inner.size() > indexText.size() ? inner.substr(indexText.size() + 1) : "";
    size_t index = 0;
    auto [p, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    if (indexText.empty() || ec != std::errc() || p != indexText.data() + indexText.size() ||
        index >= args.size()) {
      out.append(pattern.substr(i, close - i + 1));
    } else {
      const FormatArg& a = args[index];
      out += a.isNumber ? FormatNumber(a.number, numberFormat) : a.text;
    }
    // Continues in the pattern, not in the output, so braces inside an inserted text are never
    // expanded.
    i = close + 1;
  }
  return out;
}

}  // namespace game
