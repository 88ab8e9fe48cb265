/*
 * Pins the numbers behind a knock-out: how hard a body is thrown, which distances count as a
 * record, and how results, streaks and power-hit mode follow from a round. The rules are plain
 * functions that get everything they need as arguments, so the tests need no world, and state such
 * as the perfect-hit count is passed in and taken back by the caller. Most cases sit on both sides
 * of a threshold, where a changed comparison would show.
 */
#include "game/match/fighter_rules.h"

#include <gtest/gtest.h>

namespace game {
namespace {

namespace fr = fighter_rules;

// The more force, the lower the weight. A force outside the enum gets the LOW weight of 0.9.
TEST(FighterRules, PinWeightByForceWithUnknownAsLow) {
  struct Case { HitForce force; float weight; };
  for (Case c : {Case{HitForce::LOW, 0.9f}, Case{HitForce::MEDIUM, 0.8f}, Case{HitForce::HIGH, 0.7f},
                 Case{HitForce::KILL, 0.6f}, Case{static_cast<HitForce>(7), 0.9f}})
    EXPECT_FLOAT_EQ(fr::PinWeight(c.force), c.weight) << static_cast<int>(c.force);
}

// The first number is the horizontal speed and the second the upward one. NONE and grades outside
// the enum share the 300/300 pair.
TEST(FighterRules, LaunchSpeedsByGradeAndNoneKeepsCurrent) {
  struct Case { HitType type; fr::LaunchSpeeds speeds; };
  for (Case c : {Case{HitType::PERFECT, {700, 500}}, Case{HitType::GREAT, {600, 500}},
                 Case{HitType::GOOD, {400, 500}}, Case{HitType::POWER_SLAP, {800, 600}},
                 Case{HitType::ONE_SLAP, {700, 500}}, Case{HitType::NONE, {300, 300}},
                 Case{static_cast<HitType>(9), {300, 300}}})
    EXPECT_EQ(fr::LaunchSpeedsFor(c.type), c.speeds) << static_cast<int>(c.type);
}

// Each point of power adds 50 to the horizontal speed and 20 to the upward one, so 30 points turn
// 700/500 into 2200/1100. Power is held to 0..30 first, which is why 45 matches 30 and -3 matches
// 0.
TEST(FighterRules, OpponentLaunchGrowsWithPowerClampedTo30) {
  const fr::LaunchSpeeds perfect{700, 500};
  pc::Vec3 at0 = fr::OpponentLaunchImpulse(perfect, 0, 0);
  EXPECT_EQ(at0, pc::Vec3(0, 500, 700));
  pc::Vec3 at30 = fr::OpponentLaunchImpulse(perfect, 30, 0);
  EXPECT_EQ(at30, pc::Vec3(0, 1100, 2200));
  EXPECT_EQ(fr::OpponentLaunchImpulse(perfect, 45, 0), at30);
  EXPECT_EQ(fr::OpponentLaunchImpulse(perfect, -3, 0), at0);
  // The sideways wobble scales with the horizontal speed.
  pc::Vec3 wobble = fr::OpponentLaunchImpulse(perfect, 10, -0.3f);
  // Power 10 makes the horizontal speed 700 + 10 × 50 = 1200, and the wobble is a fraction of that
  // grown speed, not of the original 700.
  EXPECT_FLOAT_EQ(wobble.x, -0.3f * 1200);
  EXPECT_FLOAT_EQ(wobble.z, 1200);
  EXPECT_FLOAT_EQ(wobble.y, 700);
}

// The player flies towards -z, the opposite of the opponent, and power has no part in it.
TEST(FighterRules, PlayerIsThrownBackwards) {
  EXPECT_EQ(fr::PlayerLaunchImpulse({300, 300}), pc::Vec3(0, 300, -300));
  EXPECT_EQ(fr::PlayerLaunchImpulse({600, 500}), pc::Vec3(0, 500, -600));
}

TEST(FighterRules, TheTumbleTipsTheThrowWithoutChangingItsSize) {
  // A ragdoll of head, chest, hips and legs: masses and heights over the floor.
  const float mass[] = {5, 25, 20, 10, 10};
  const float height[] = {2.9f, 2.2f, 1.5f, 0.9f, 0.9f};
  float total = 0, centre = 0;
  for (int i = 0; i < 5; ++i) total += mass[i];
  // Needs the finished total, hence a second loop. The centre of mass comes out at 117.5 / 70,
  // about 1.68.
  for (int i = 0; i < 5; ++i) centre += mass[i] * height[i] / total;
  float sum = 0;
  // Heights are taken from the centre of mass because mass-weighted offsets from there add up to
  // zero: what the parts above gain, the parts below lose. Measured from the floor they would not
  // cancel.
  for (int i = 0; i < 5; ++i) sum += fr::TumbleShare(mass[i] / total, height[i] - centre);
  EXPECT_NEAR(sum, 1.0f, 1e-5f) << "the body flies as far as before";
  EXPECT_GT(fr::TumbleShare(0.1f, 1), 0.1f);
  EXPECT_LT(fr::TumbleShare(0.1f, -1), 0.1f);
  EXPECT_FLOAT_EQ(fr::TumbleShare(0.1f, 0), 0.1f);
}

// Both comparisons are strict: exactly 50 is no record even against a best of 0, and equalling the
// best of 150 is none either.
TEST(FighterRules, BestDistanceNeedsAboveFiftyAndAboveBest) {
  struct Case { int32_t distance, best; bool isBest; };
  for (Case c : {Case{46, 0, false}, Case{50, 0, false}, Case{51, 0, true}, Case{120, 150, false},
                 Case{150, 150, false}, Case{151, 150, true}})
    EXPECT_EQ(fr::IsBestHitDistance(c.distance, c.best), c.isBest) << c.distance << " vs " << c.best;
  EXPECT_EQ(static_cast<int32_t>(fr::DisplayDistance(9.3f)), 46);
}

TEST(FighterRules, KnockOutAndRoundOutcome) {
  EXPECT_TRUE(fr::IsKnockOut(0));
  EXPECT_TRUE(fr::IsKnockOut(-12));
  EXPECT_FALSE(fr::IsKnockOut(1));
  // The stage's last level is the championship, however many levels it has.
  struct Case { int32_t level, last; Result result; };
  // Levels count from 0, so a stage whose last level is 0 is won as a championship at once.
  for (Case c : {Case{0, 2, Result::SUCCESS}, Case{1, 2, Result::SUCCESS}, Case{2, 2, Result::CHAMPIONSHIP},
                 Case{2, 4, Result::SUCCESS}, Case{4, 4, Result::CHAMPIONSHIP}, Case{0, 0, Result::CHAMPIONSHIP}})
    EXPECT_EQ(fr::WinResult(c.level, c.last), c.result) << c.level << " of " << c.last;
}

TEST(FighterRules, PerfectKnockOutsCountUpAndAnythingElseResets) {
  int32_t count = 0;
  // The count goes 0 → 1 → 2, and the mode comes on at 2, not at 1.
  count = fr::PerfectHitCountAfterKnockOut(count, HitType::PERFECT, false);
  EXPECT_FALSE(fr::PowerHitModeOn(count));
  count = fr::PerfectHitCountAfterKnockOut(count, HitType::PERFECT, false);
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(fr::PowerHitModeOn(count));
  EXPECT_EQ(fr::PerfectHitCountAfterKnockOut(count, HitType::GREAT, false), 0);
  EXPECT_EQ(fr::PerfectHitCountAfterKnockOut(count, HitType::POWER_SLAP, false), 0);
  // A knock-out in power-hit mode ends the streak, perfect or not.
  EXPECT_EQ(fr::PerfectHitCountAfterKnockOut(count, HitType::PERFECT, true), 0);
}

// Rule 0 grows the streak after either kind of win, but not in the tutorial. Rule 1 wants a
// championship, and under rule 2 not even that is enough.
TEST(FighterRules, WinStreakRules) {
  struct Case { int32_t rule; Result previous; bool tutorial; bool grows; };
  for (Case c : {Case{0, Result::SUCCESS, false, true}, Case{0, Result::CHAMPIONSHIP, false, true},
                 Case{0, Result::FAILED, false, false}, Case{0, Result::SUCCESS, true, false},
                 Case{1, Result::CHAMPIONSHIP, false, true}, Case{1, Result::SUCCESS, false, false},
                 Case{2, Result::CHAMPIONSHIP, false, false}})
    EXPECT_EQ(fr::WinStreakGrows(c.rule, c.previous, c.tutorial), c.grows)
        << c.rule << "/" << static_cast<int>(c.previous) << "/" << c.tutorial;
}

// The tenth is cut, not rounded, so a maximum below 10 gives 0.
TEST(FighterRules, OneSlapGivesATenthOfMaximum) {
  EXPECT_EQ(fr::OneSlapHealth(105), 10);
  EXPECT_EQ(fr::OneSlapHealth(9), 0);
  EXPECT_EQ(fr::OneSlapHealth(250), 25);
}

}  // namespace
}  // namespace game
