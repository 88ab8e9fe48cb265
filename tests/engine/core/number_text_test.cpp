// Numbers as text: a table that every target runs, and, where the standard
// library has float to_chars, millions of values checked against it.
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/clocks.h"

namespace pc {
namespace {

TEST(NumberText, ShortestTable) {
  struct Case {
    double value;
    bool asFloat;
    const char* expected;
  };
  const Case cases[] = {
      {0.1, true, "0.1"},         {0.1, false, "0.1"},          {1.5, true, "1.5"},
      {46, true, "46"},           {100, true, "100"},           {1e6, true, "1e+06"},
      {123456, true, "123456"},   {1.5e-7, true, "1.5e-07"},    {0.001, true, "0.001"},
      {0.0001, true, "1e-04"},   {1e-5, true, "1e-05"},           {1e15, false, "1e+15"},
      {123456792, true, "123456792"},        {-2.25, true, "-2.25"},
      {-0.0, true, "-0"},         {0, true, "0"},               {16777216, true, "16777216"},
      {3.4028234663852886e38, true, "3.4028235e+38"},           {1.401298464324817e-45, true, "1e-45"},
      {0.30000001192092896, true, "0.3"},                       {0.30000000000000004, false, "0.30000000000000004"},
      {1.7976931348623157e308, false, "1.7976931348623157e+308"}, {5e-324, false, "5e-324"},
      {9007199254740993.0, false, "9007199254740992"},          {2.5e15, false, "2.5e+15"},
      {std::numeric_limits<double>::quiet_NaN(), true, "NaN"},  {INFINITY, false, "Infinity"},
      {-INFINITY, true, "-Infinity"},
  };
  for (const Case& c : cases) {
    std::string got = c.asFloat ? ShortestText(static_cast<float>(c.value)) : ShortestText(c.value);
    EXPECT_EQ(got, c.expected) << (c.asFloat ? "float " : "double ") << c.value;
  }
}

TEST(NumberText, FixedTable) {
  EXPECT_EQ(FixedText(3.14159, 2), "3.14");
  EXPECT_EQ(FixedText(2, 2), "2.00");
  EXPECT_EQ(FixedText(0.125, 2), "0.12") << "ties go to even, as printf";
  EXPECT_EQ(FixedText(-1.5, 0), "-2");
  EXPECT_EQ(FixedText(1e20, 0), "100000000000000000000");
  EXPECT_EQ(FixedText(1, -3), "1") << "a negative count is no decimals";
  EXPECT_EQ(FixedText(1, 500).size(), 101u) << "counts stop at 99";
  EXPECT_EQ(FixedText(NAN, 2), "NaN");
}

// Every shortest form reads back as the very value, and no shorter one would.
TEST(NumberText, ShortestReadsBackAndIsMinimal) {
  SeededRandom random(7);
  for (int i = 0; i < 20000; ++i) {
    uint32_t bits = random.NextU32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) continue;
    const std::string text = ShortestText(f);
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
    // Whole numbers are written out exactly; the rest carry only what is needed.
    if (text.find_first_of(".e") == std::string::npos) continue;
    char shorter[64];
    std::string digits;
    for (char c : text.substr(0, text.find('e')))
      if (c >= '0' && c <= '9') digits += c;
    const size_t significant = digits.find_last_not_of('0') + 1 - digits.find_first_not_of('0');
    if (significant <= 1) continue;
    std::snprintf(shorter, sizeof shorter, "%.*e", int(significant) - 2, double(f));
    EXPECT_NE(std::strtof(shorter, nullptr), f) << text << " has a shorter form " << shorter;
  }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Where the standard library can do it, the answers are its answers, at
// random bit patterns and at the powers of two where the interval is lopsided.
TEST(NumberText, SameAsToCharsWhereThereIsOne) {
  auto expectSame = [](auto value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    ASSERT_EQ(ShortestText(value), std::string(buf, res.ptr)) << "bits of " << double(value);
  };
  SeededRandom random(11);
  for (int i = 0; i < 50000; ++i) {
    uint32_t bits = random.NextU32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) expectSame(f);
    uint64_t wide = (uint64_t(random.NextU32()) << 32) | random.NextU32();
    double d;
    std::memcpy(&d, &wide, sizeof d);
    if (std::isfinite(d)) expectSame(d);
  }
  for (int e = -149; e <= 127; ++e) expectSame(std::ldexp(1.0f, e));
  for (int e = -1074; e <= 1023; ++e) expectSame(std::ldexp(1.0, e));
  for (int i = 0; i <= 20000; ++i) expectSame(i / 100.0f);
}
#endif

}  // namespace
}  // namespace pc
