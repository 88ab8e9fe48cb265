/*
 * Feeds the float-to-integer helpers values at and beyond the int32 range, where a plain cast
 * would be undefined behaviour.
 */
#include "game/shared/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace game {
namespace {

// Both signs drop the fraction, so -10.5 gives -10 and not -11. Infinities land on the limits and
// NaN gives 0.
TEST(TruncToInt, CutsTowardsZeroAndSaturates) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const struct {
    float in;
    int32_t out;
  } cases[] = {
      {118.75f, 118}, {10.5f, 10}, {-10.5f, -10}, {0.999f, 0}, {-0.999f, 0},
      {3e9f, kMax},   {-3e9f, kMin}, {INFINITY, kMax}, {-INFINITY, kMin}, {NAN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
  // A double holds this limit exactly, whereas a float would round it up to 2147483648.
  EXPECT_EQ(TruncToInt(2147483647.0), kMax);
  EXPECT_EQ(TruncToInt(1e300), kMax);
}

TEST(CeilAndRound, Saturate) {
  EXPECT_EQ(CeilToInt(6.25f), 7);
  EXPECT_EQ(CeilToInt(-6.25f), -6);
  EXPECT_EQ(CeilToInt(5.0f), 5);
  EXPECT_EQ(CeilToInt(1e20f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(RoundToInt(103.5f), 104);
  EXPECT_EQ(RoundToInt(-2.5f), -3);
  EXPECT_EQ(CeilToInt(NAN), 0);
  EXPECT_EQ(SaturateToInt(int64_t{1} << 40), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(SaturateToInt(-(int64_t{1} << 40)), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(SaturateToInt(-7), -7);
}

}  // namespace
}  // namespace game
