// Seeded random numbers and the manual clock.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/clocks.h"

using namespace pc;

TEST(SeededRandom, SameSeedSameSequenceOnEveryMachine) {
  SeededRandom a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);
  // The generator's published reference outputs for seed 42: a change here
  // would silently change every seeded game.
  SeededRandom p(42);
  EXPECT_EQ(p.NextU32(), 0xa15c02b7u);
  EXPECT_EQ(p.NextU32(), 0x7b47f409u);
  p.Reseed(42);
  EXPECT_EQ(p.NextU32(), 0xa15c02b7u);
}

TEST(SeededRandom, RangesStayInsideTheirBounds) {
  SeededRandom r(7);
  std::map<int32_t, int> counts;
  float lo = 1, hi = 0;
  for (int i = 0; i < 30000; ++i) {
    int32_t v = r.RangeInt(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    ++counts[v];
    float f = r.Value();
    ASSERT_GE(f, 0);
    ASSERT_LE(f, 1);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
    Vec2 p = r.InsideUnitCircle();
    ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
  }
  EXPECT_EQ(counts.size(), 5u);
  for (auto& [v, n] : counts) EXPECT_NEAR(n, 6000, 400) << v;
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(r.RangeInt(5, 5), 5);  // empty range
  EXPECT_EQ(r.RangeInt(5, 1), 5);
  int32_t big = r.RangeInt(INT32_MIN, INT32_MAX);  // the whole span does not overflow
  EXPECT_LT(big, INT32_MAX);
}

TEST(ManualUtcClock, MovesOnlyWhenTold) {
  ManualUtcClock c(1000);
  EXPECT_EQ(c.NowSeconds(), 1000);
  c.Advance(90);
  EXPECT_EQ(c.NowMinutes(), 1090.0 / 60.0);
  c.Set(5);
  EXPECT_EQ(c.NowSeconds(), 5);
  SystemUtcClock sys;
  EXPECT_GT(sys.NowSeconds(), 1.6e9);
}

TEST(SecondsSinceLaunch, CountsFromThisProcessesStart) {
  const double a = SecondsSinceLaunch();
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build has no process start to read";
#endif
  EXPECT_GT(a, 0.0);
  EXPECT_LT(a, 3600.0);  // this test program has not run for an hour
  EXPECT_GE(SecondsSinceLaunch(), a);
}
