// The meter's rules as tables: sweep speeds, the sweet spot's range, the
// late-attempt help, distances, grades and the upgrade buttons' visibility.
#include <gtest/gtest.h>

#include "game/meter/meter_rules.h"

namespace game::meter {
namespace {

// The speed drops at stages 5, 10, 15 and 20 and then stays level, as stage 57 shows. Acceleration
// adds less and less: 0.2 in the first two bands, 0.1 in the next two, nothing from stage 20 on.
TEST(MeterSweep, SpeedByStageWithAndWithoutAcceleration) {
  struct Case {
    int32_t stage;
    float plain, accelerated;
  };
  // Each band is tested at its first and last stage, so a limit that is off by one shows up.
  for (const Case& c : {Case{0, 1.8f, 2.0f}, Case{4, 1.8f, 2.0f}, Case{5, 1.7f, 1.9f}, Case{9, 1.7f, 1.9f},
                        Case{10, 1.6f, 1.7f}, Case{14, 1.6f, 1.7f}, Case{15, 1.5f, 1.6f}, Case{19, 1.5f, 1.6f},
                        Case{20, 1.3f, 1.3f}, Case{57, 1.3f, 1.3f}}) {
    EXPECT_FLOAT_EQ(CrossHairSpeed(c.stage, false), c.plain) << "stage " << c.stage;
    EXPECT_FLOAT_EQ(CrossHairSpeed(c.stage, true), c.accelerated) << "stage " << c.stage;
  }
}

TEST(MeterSweep, SweetSpotRangeClampsTheRadiusAndHalvesEarlyStages) {
  EXPECT_FLOAT_EQ(SweetSpotRange(0, 0.3f), 0.1f);
  EXPECT_FLOAT_EQ(SweetSpotRange(3, 0.2f), 0.1f);
  EXPECT_FLOAT_EQ(SweetSpotRange(4, 0.2f), 0.2f);
  EXPECT_FLOAT_EQ(SweetSpotRange(4, 0.01f), 0.05f);   // below the floor counts as 0.05
  EXPECT_FLOAT_EQ(SweetSpotRange(2, 0.01f), 0.025f);
}

// The help widens the perfect distance from 30 to 36. It starts with attempt 2 up to stage 9,
// attempt 3 for stages 10 to 19 and attempt 4 from stage 20, so each band is tested just before
// and at its starting attempt.
TEST(MeterGrade, LateAttemptHelpByStageBand) {
  struct Case {
    int32_t stage;
    bool lastLevel;
    int32_t attempts;
    float expected;
  };
  for (const Case& c : {Case{0, true, 1, 30}, Case{0, true, 2, 36}, Case{9, true, 2, 36}, Case{10, true, 2, 30},
                        Case{10, true, 3, 36}, Case{19, true, 3, 36}, Case{20, true, 3, 30}, Case{20, true, 4, 36},
                        // Only the last level of a stage helps.
                        Case{0, false, 5, 30}}) {
    EXPECT_FLOAT_EQ(PerfectHitDistance(30, c.stage, c.lastLevel, c.attempts), c.expected)
        << "stage " << c.stage << " last level " << c.lastLevel << " attempts " << c.attempts;
  }
}

// The first argument marks a fixed spot. Without it the plain distance counts, the root of 30² +
// 40² = 50; with it only the vertical gap does, so 300 across and 40 up is 40. The gap is taken
// without its sign: from 5 to -5 is 10.
TEST(MeterGrade, DistanceIgnoresTheHorizontalOffsetOnAFixedSpot) {
  EXPECT_FLOAT_EQ(HitDistance(false, {0, 0}, {30, 40}), 50);
  EXPECT_FLOAT_EQ(HitDistance(true, {0, 0}, {300, 40}), 40);
  EXPECT_FLOAT_EQ(HitDistance(true, {10, 5}, {-90, -5}), 10);
  EXPECT_FLOAT_EQ(HitDistance(false, {7, 7}, {7, 7}), 0);
}

// Both limits are exclusive: 30 is no longer perfect and 40 no longer great. The three special
// slaps count as perfect hits at whatever distance, shown with 300 against limits of 30 and 40,
// and the power slap is tested ahead of the single slap. A miss of both limits still kills on the
// second attempt in the table, while the first attempt at 80 gives only medium force.
TEST(MeterGrade, TableOfGrades) {
  struct Case {
    const char* what;
    float d;
    SlapState slap;
    HitType type;
    HitForce force;
    bool slowMotion;
    const char* compliment;
    const char* info;
  };
  // Fields of the slap that a row does not name keep their defaults, so a row shows just what
  // matters to it.
  const Case cases[] = {
      {"on the spot", 0, {.hitsCount = 1}, HitType::PERFECT, HitForce::KILL, true, "PERFECT!", "Perfect!"},
      {"just inside perfect", 29.99f, {.hitsCount = 1}, HitType::PERFECT, HitForce::KILL, true, "PERFECT!", "Perfect!"},
      {"30 is not perfect", 30, {.hitsCount = 2}, HitType::GREAT, HitForce::KILL, false, "GREAT!", ""},
      {"40 is not great", 40, {.hitsCount = 2}, HitType::GOOD, HitForce::KILL, false, "GOOD!", ""},
      {"first attempt far off", 80, {.hitsCount = 1}, HitType::GOOD, HitForce::MEDIUM, false, "OKAY!", "OKAY!"},
      {"power hit anywhere on the head", 300, {.powerHit = true, .hitsCount = 1}, HitType::PERFECT, HitForce::KILL,
       true, "PERFECT!", "Perfect!"},
      {"one slap anywhere on the head", 300, {.oneSlap = true, .hitsCount = 1}, HitType::ONE_SLAP, HitForce::KILL,
       true, "PERFECT!", "Perfect!"},
      {"power slap wins over one slap", 5, {.oneSlap = true, .powerSlapOn = true, .hitsCount = 1},
       HitType::POWER_SLAP, HitForce::KILL, true, "PERFECT!", "Perfect!"},
  };
  for (const Case& c : cases) {
    // 30 is the perfect limit and 40 the great limit; the last argument is the scene's text for
    // the weakest row.
    const Grade g = GradeHit(c.d, 30, 40, c.slap, "OKAY!");
    EXPECT_EQ(g.slap.hitType, c.type) << c.what;
    EXPECT_EQ(g.slap.hitForce, c.force) << c.what;
    EXPECT_EQ(g.slap.slowMotionOn, c.slowMotion) << c.what;
    EXPECT_EQ(g.compliment, c.compliment) << c.what;
    EXPECT_EQ(g.info, c.info) << c.what;
  }
}

// At 80 the hit misses both limits, so its distance is reported as 0, while 35 is inside the great
// limit and passes through unchanged. The scene's text appears as written in `info` and in
// capitals in `compliment`.
TEST(MeterGrade, TheWeakestRowHandsNoDistanceOnAndShowsTheSceneComplimentInCapitals) {
  const Grade g = GradeHit(80, 30, 40, {.hitsCount = 1}, "Nice try");
  EXPECT_FLOAT_EQ(g.slap.hitSpotDistance, 0);
  EXPECT_EQ(g.info, "Nice try");
  EXPECT_EQ(g.compliment, "NICE TRY");
  const Grade kill = GradeHit(35, 30, 40, {.hitsCount = 1}, "OKAY!");
  EXPECT_FLOAT_EQ(kill.slap.hitSpotDistance, 35);
}

// Being short of coins hides the price but not the coin button itself. The video button needs too
// few coins and unused views (`used` below `maxUsage`); with `rewardTest` at 1 it also needs
// `canShow`. On stage 0 the reward button is not touched at all, unlike in the other rows.
TEST(UpgradeButtons, Visibility) {
  struct Case {
    const char* what;
    int32_t stage, coins, price, used, maxUsage, rewardTest;
    bool canShow;
    bool coinButton, priceGroup, rewardButton, touchesReward;
    // Defaults to false, so only the last row has to give it.
    bool atTopLevel = false;
  };
  const Case cases[] = {
      {"no upgrades on stage 0, even when rich", 0, 1000, 10, 0, 1, 0, true, false, false, false, false},
      {"price equal to coins buys", 1, 10, 10, 0, 1, 0, true, true, true, false, true},
      {"short of coins: the video twin", 1, 9, 10, 0, 1, 0, false, true, false, true, true},
      {"video used up for this visit", 1, 9, 10, 1, 1, 0, true, true, false, false, true},
      {"test variant waits for coin upgrades", 1, 9, 10, 0, 1, 1, false, true, false, false, true},
      {"test variant after enough coin upgrades", 1, 9, 10, 0, 1, 1, true, true, false, true, true},
      {"the top level offers nothing, rich or not", 1, 1000, 10, 0, 1, 0, true, false, false, false, true, true},
  };
  for (const Case& c : cases) {
    const UpgradeView v =
        ViewUpgrade(c.stage, c.coins, c.price, c.used, c.maxUsage, c.rewardTest, c.canShow, c.atTopLevel);
    EXPECT_EQ(v.coinButton, c.coinButton) << c.what;
    EXPECT_EQ(v.priceGroup, c.priceGroup) << c.what;
    EXPECT_EQ(v.rewardButton, c.rewardButton) << c.what;
    EXPECT_EQ(v.touchesReward, c.touchesReward) << c.what;
  }
}

// The count is compared with the smallest of the three thresholds, here 3, and reaching it is
// enough: 2 is too few and 3 will do, although 4 and 5 are not reached yet.
TEST(UpgradeButtons, TheSmallestThresholdDecidesWhenVideosAppear) {
  // Thresholds 3 (health), 5 (power), 4 (idle earnings).
  EXPECT_FALSE(CanShowReward(0, 3, 5, 4));
  EXPECT_FALSE(CanShowReward(2, 3, 5, 4));
  EXPECT_TRUE(CanShowReward(3, 3, 5, 4));
  EXPECT_TRUE(CanShowReward(9, 3, 5, 4));
}

}  // namespace
}  // namespace game::meter
