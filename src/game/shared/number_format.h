#pragma once
// Every number the player reads goes through here, so "0042" on the coin
// counter and "+025" on a payout follow one set of rules.
//
// Numeric formats:
//   ""              shortest text that reads back as the same value ("1.5", "46")
//   "0", "00", ... at least that many digits, leading zeros, rounded half away
//                   from zero (7 with "0000" is "0007"; 12345 stays "12345")
//   "+000"          literal text around the zeros is kept ("+025"); a negative
//                   value gets its minus sign first ("-+025")
//   "F2", "F0"      fixed number of decimals ("3.14")
// Patterns: "{0}", "{1}" are replaced by the arguments; "{0:000}" formats a
// number argument on the way; "{00}" is index 0 as well.
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Formats `value` with one of the numeric formats above. An unknown format
/// falls back to the shortest text.
std::string FormatNumber(double value, std::string_view format);

/// One argument of a pattern: a text, or a number that may take a format.
struct FormatArg {
  FormatArg(std::string s) : text(std::move(s)) {}
  FormatArg(const char* s) : text(s) {}
  FormatArg(int v) : number(v), isNumber(true) {}
  FormatArg(long v) : number(static_cast<double>(v)), isNumber(true) {}
  FormatArg(long long v) : number(static_cast<double>(v)), isNumber(true) {}
  FormatArg(float v) : number(v), isNumber(true) {}
  FormatArg(double v) : number(v), isNumber(true) {}
  std::string text;
  double number = 0;
  bool isNumber = false;
};

/// Fills "{index}" / "{index:format}" in `pattern`. A placeholder without an
/// argument, or a stray brace, is kept as written.
std::string FormatPattern(std::string_view pattern, const std::vector<FormatArg>& args);

}  // namespace game
