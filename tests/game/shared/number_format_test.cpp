/*
 * Checks number formatting and placeholder filling by comparing whole output strings, so a lost
 * zero, sign or brace fails.
 */
#include "game/shared/number_format.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct NumberCase {
  double value;
  const char* format;
  const char* expected;
};

// Zeros set a minimum width and never cut digits: 12345 with "0000" stays whole. Halves round away
// from zero, so 103.5 gives 0104 and -2.5 gives -3. A negative that rounds to zero loses its sign,
// and an unknown format falls back to the plain number.
TEST(FormatNumber, Table) {
  const NumberCase cases[] = {
      {7, "0000", "0007"},        {42, "0000", "0042"},       {12345, "0000", "12345"},
      {103.5, "0000", "0104"},    {104.49, "0000", "0104"},   {51, "000", "051"},
      {1234, "000", "1234"},      {0, "00", "00"},            {25, "+000", "+025"},
      {-25, "+000", "-+025"},     {7, "00000", "00007"},      {123456, "00000", "123456"},
      {99.4, "0", "99"},          {-2.5, "0", "-3"},          {-0.4, "000", "000"},
      {3.14159, "F2", "3.14"},    {2, "F2", "2.00"},          {-0.001, "F2", "0.00"},
      {1.5, "", "1.5"},           {46, "", "46"},             {0.1f, "", "0.1"},
      {1.5, "bogus", "1.5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " with \"" << c.format << '"';
}

TEST(FormatPattern, FillsPlaceholders) {
  EXPECT_EQ(FormatPattern("CHAMPIONSHIP {0}", {3}), "CHAMPIONSHIP 3");
  EXPECT_EQ(FormatPattern("{0}/{1}", {37, 105}), "37/105");
  EXPECT_EQ(FormatPattern("+{0}", {std::string("150")}), "+150");
  EXPECT_EQ(FormatPattern("{00}", {std::string("30")}), "30");
  EXPECT_EQ(FormatPattern("{0:000}", {51}), "051");
  EXPECT_EQ(FormatPattern("LEVEL {0}", {7}), "LEVEL 7");
}

// A placeholder without a matching argument, or one that is malformed, stays in the text as
// written.
TEST(FormatPattern, KeepsWhatItCannotFill) {
  EXPECT_EQ(FormatPattern("{1} and {0}", {1}), "{1} and 1");
  EXPECT_EQ(FormatPattern("open {0", {1}), "open {0");
  EXPECT_EQ(FormatPattern("{x}", {1}), "{x}");
  EXPECT_EQ(FormatPattern("", {}), "");
}

}  // namespace
}  // namespace game
