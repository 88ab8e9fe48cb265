// Count-up values and the coin flight's running balance text.
#include <gtest/gtest.h>

#include "game/ui/count_up.h"

namespace game::count_up {
namespace {

TEST(CountUp, RoundsUpEvenWhenCountingDownAndEndsOnTheTarget) {
  EXPECT_EQ(RunningValue(100, 40, 0.01f, 1), 100);  // 99.4 shows 100
  EXPECT_EQ(RunningValue(100, 40, 0.5f, 1), 70);
  EXPECT_EQ(RunningValue(0, 150, 0.5f, 1), 75);
  EXPECT_EQ(RunningValue(0, 10, 0.01f, 1), 1);      // 0.1 shows 1
  EXPECT_EQ(RunningValue(100, 40, 1, 1), 40);
  EXPECT_EQ(RunningValue(5, 9, 0, 0), 9);           // no duration: the target at once
  EXPECT_EQ(RunningValue(5, 9, 0, -1), 9);
}

TEST(CountUp, CoinCounterText) {
  struct Case {
    float balance;
    const char* text;
  };
  for (const Case& c : {Case{42, "0042"}, Case{7, "0007"}, Case{12345, "12345"}, Case{103.5f, "0104"},
                        Case{107, "0107"}, Case{0, "0000"}}) {
    EXPECT_EQ(CoinText(c.balance), c.text) << c.balance;
  }
}

}  // namespace
}  // namespace game::count_up
