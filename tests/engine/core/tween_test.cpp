// Eases, tween playback, loops, sequences, kill by target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/tween.h"

using namespace pc;

namespace {

// The tests here build tweens on world, step it with Run and then read what the setters and
// callbacks left in locals or in events. Members are torn down in reverse order, so events and
// services, declared first, outlive the world that is built on services and steps the tweens.
struct TweenFixture : ::testing::Test {
  std::vector<std::string> events;
  Services services;
  World world{services};
  void Run(float seconds, float dt = 0.01f) {
    // Rounding rather than truncating keeps the frame count right when the float quotient lands
    // just under a whole number: 0.3 / 0.01 read as 29.99 must still give 30 frames.
    int n = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};
}  // namespace

TEST(Ease, SamplePoints) {
  struct Row {
    Ease ease;
    float t, want;
  };
  // The wanted values come from the curve formulas. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125,
  // and InOutBounce at 0.25 is half of InBounce at 0.5, 0.234375 / 2. The Back and Elastic rows
  // leave the 0 to 1 range, so a result must not be clamped, only t.
  const Row rows[] = {
      {Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InOutCubic, 0.5f, 0.5f},    {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InSine, 0.5f, 0.29289f},    {Ease::OutSine, 0.5f, 0.70711f},
      {Ease::InOutSine, 0.25f, 0.14645f}, {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},  {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},   {Ease::InCirc, 0.5f, 0.13397f},
      {Ease::OutCirc, 0.5f, 0.86603f},   {Ease::InBack, 0.5f, -0.08770f},
      {Ease::OutBack, 0.5f, 1.08770f},   {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f}, {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const Row& r : rows)
    EXPECT_NEAR(EaseValue(r.ease, r.t), r.want, 1e-4) << static_cast<int>(r.ease) << " at " << r.t;
  // Every curve starts at 0 and ends at 1, and clamps outside.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    // The loop walks the enum by number up to InOutBounce, so an ease added after that one is not
    // checked until the bound moves.
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-5) << e;
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-5) << e;
    // Outside the range the match is exact, while at 0 and 1 themselves a curve may be off by a
    // rounding error.
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), 2), 1) << e;
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), -1), 0) << e;
  }
}

TEST_F(TweenFixture, MoveReadsItsStartWhenItStartsAfterTheDelay) {
  auto& o = world.CreateObject("o");
  bool started = false, completed = false;
  TweenLocalMoveX(o.transform(), 10, 1)
      .SetEase(Ease::Linear)
      .SetDelay(0.5f)
      .OnStart([&] { started = true; })
      .OnComplete([&] { completed = true; });
  Run(0.3f);
  o.transform().SetLocalPosition({4, 0, 0});  // moved during the delay: the tween starts from here
  Run(0.2f);
  Run(0.5f);
  EXPECT_TRUE(started);
  // Halfway from 4 to 10 is 7; a start read when the tween was built would give 5. One frame moves
  // x by 0.06, so the tolerance leaves no room for a whole frame of drift.
  EXPECT_NEAR(o.transform().LocalPosition().x, 7, 0.05);
  Run(0.5f);
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(o.transform().LocalPosition().x, 10);
}

TEST_F(TweenFixture, YoyoRetracesThePathInReverseTime) {
  float v = 0;
  auto tw = TweenValue(world, 0, 10, 1, [&](float x) { v = x; }).SetEase(Ease::InQuad).SetLoops(-1, LoopType::Yoyo);
  // t, expected value: forward InQuad, then the same curve backwards.
  struct Row {
    float at, want;
  };
  // At 1.8 s the way back has 0.2 s left, so the value is 10 * 0.2 * 0.2 = 0.4. Easing the return
  // leg afresh from 10 to 0 would give 7.5 at 1.5 s instead of 2.5.
  const Row rows[] = {{0.5f, 2.5f}, {1.0f, 10}, {1.5f, 2.5f}, {1.8f, 0.4f}, {2.0f, 0}, {2.5f, 2.5f}, {3.5f, 2.5f}};
  float t = 0;
  for (const Row& r : rows) {
    // Rows hold absolute times and Run takes a span, so only the part since the last row is run.
    Run(r.at - t);
    t = r.at;
    EXPECT_NEAR(v, r.want, 0.02) << "at " << r.at;
  }
  EXPECT_TRUE(tw.IsActive());
  tw.Kill();
  EXPECT_FALSE(tw.IsActive());
  tw.Kill();  // again: harmless
}

TEST_F(TweenFixture, RestartAndIncrementalLoops) {
  float a = 0, b = 0;
  TweenValue(world, 0, 10, 1, [&](float x) { a = x; }).SetEase(Ease::Linear).SetLoops(2, LoopType::Restart);
  // Each Incremental pass starts where the one before ended: halfway through the second it stands
  // at 10 + 5 = 15 and it finishes on 20, while Restart goes from 0 to 10 again.
  TweenValue(world, 0, 10, 1, [&](float x) { b = x; }).SetEase(Ease::Linear).SetLoops(2, LoopType::Incremental);
  Run(1.5f);
  EXPECT_NEAR(a, 5, 0.01);
  EXPECT_NEAR(b, 15, 0.01);
  Run(1.0f);
  EXPECT_FLOAT_EQ(a, 10);
  EXPECT_FLOAT_EQ(b, 20);
}

TEST_F(TweenFixture, SequenceRunsAppendsJoinsIntervalsAndCallbacksInOrder) {
  auto& o = world.CreateObject("o");
  Sequence s = MakeSequence(world);
  s.Append(TweenLocalMoveX(o.transform(), 1, 0.5f).OnComplete([&] { events.push_back("x"); }))
      .Join(TweenLocalMoveY(o.transform(), 2, 0.25f).OnComplete([&] { events.push_back("y"); }))
      .AppendInterval(0.5f)
      .AppendCallback([&] { events.push_back("cb"); })
      .Append(TweenLocalMoveZ(o.transform(), 3, 0.5f).OnStart([&] { events.push_back("z start"); }))
      .OnComplete([&] { events.push_back("done"); });
  // The joined y move starts together with x and is shorter, so it adds nothing: 0.5 for x, 0.5
  // for the interval, 0 for the callback and 0.5 for z.
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  Run(0.3f);
  EXPECT_EQ(events, (std::vector<std::string>{"y"}));
  Run(0.4f);
  EXPECT_EQ(events, (std::vector<std::string>{"y", "x"}));
  EXPECT_FLOAT_EQ(o.transform().LocalPosition().z, 0);  // still in the interval
  // This run crosses 1.0 s, where the callback and the start of z fall together; they must fire in
  // the order they were appended.
  Run(0.4f);
  EXPECT_EQ(events, (std::vector<std::string>{"y", "x", "cb", "z start"}));
  Run(0.5f);
  EXPECT_EQ(events.back(), "done");
  EXPECT_EQ(o.transform().LocalPosition(), (Vec3{1, 2, 3}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenFixture, YoyoSequenceOfTwoLegsSweepsBackAndForth) {
  // Start to end and back in one pass, then the pass in reverse: x always
  // retraces, and the second leg's start is read when it starts.
  auto& o = world.CreateObject("o");
  Sequence s = MakeSequence(world);
  s.Append(TweenLocalMoveX(o.transform(), 10, 1).SetEase(Ease::Linear))
      .Append(TweenLocalMoveX(o.transform(), 0, 1).SetEase(Ease::Linear))
      .SetLoops(-1, LoopType::Yoyo);
  struct Row {
    float at, want;
  };
  // One pass lasts 2 s. At 3.2 s the reversed pass stands at 4 - 3.2 = 0.8 s, so x is 8; at 5.75 s
  // the third pass is 1.75 s in, three quarters through the second leg, so x is 2.5.
  const Row rows[] = {{0.5f, 5}, {1.5f, 5}, {1.9f, 1}, {2.5f, 5}, {3.2f, 8}, {4.25f, 2.5f}, {5.75f, 2.5f}};
  float t = 0;
  for (const Row& r : rows) {
    Run(r.at - t);
    t = r.at;
    EXPECT_NEAR(o.transform().LocalPosition().x, r.want, 0.05) << "at " << r.at;
  }
}

TEST_F(TweenFixture, RestartSequenceRewindsLaterTweens) {
  float a = 0, b = 0;
  Sequence s = MakeSequence(world);
  int calls = 0;
  s.Append(TweenValue(world, 0, 1, 1, [&](float x) { a = x; }).SetEase(Ease::Linear))
      .Append(TweenValue(world, 0, 1, 1, [&](float x) { b = x; }).SetEase(Ease::Linear))
      .AppendCallback([&] { ++calls; })
      .SetLoops(3);
  Run(2.5f);
  // 2.5 s is 0.5 s into the second pass. The second tween ended the first pass on 1, so b reads 0
  // only because the restart wrote its start value back.
  EXPECT_NEAR(a, 0.5, 0.01);
  EXPECT_FLOAT_EQ(b, 0);
  EXPECT_EQ(calls, 1);
  // Three passes of 2 s end at 6 s, and the callback on the very end of a pass has to fire before
  // the sequence loops or finishes.
  Run(3.5f);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenFixture, GameTimeTweensSlowDownRealTimeOnesDoNot) {
  world.SetTimeScale(0.1f);
  float g = 0, r = 0;
  TweenValue(world, 0, 1, 1, [&](float x) { g = x; }).SetEase(Ease::Linear);
  TweenValue(world, 0, 1, 1, [&](float x) { r = x; }).SetEase(Ease::Linear).SetUpdate(TimeMode::Real);
  Run(0.5f);
  // Half a real second at a tenth of the speed is 0.05 game seconds, so the linear tween has
  // covered 0.05 of its way.
  EXPECT_NEAR(g, 0.05, 0.005);
  EXPECT_NEAR(r, 0.5, 0.005);
}

TEST_F(TweenFixture, KillByTargetAndCompleteOnKill) {
  auto& o = world.CreateObject("o");
  auto& other = world.CreateObject("other");
  bool completed = false, killed = false;
  TweenScale(o.transform(), 2, 1).OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
  TweenLocalMoveY(o.transform(), 5, 1);
  TweenLocalMoveY(other.transform(), 5, 1);
  Run(0.2f);
  EXPECT_EQ(CountTweens(&o.transform()), 2);
  // Passing true completes the tweens first: they jump to their end values and run OnComplete,
  // then OnKill. The count returned covers this target alone, so the tween on other is left out.
  EXPECT_EQ(KillTweens(&o.transform(), true), 2);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(killed);
  EXPECT_EQ(o.transform().LocalScale(), (Vec3{2, 2, 2}));
  EXPECT_FLOAT_EQ(o.transform().LocalPosition().y, 5);
  EXPECT_EQ(CountTweens(&o.transform()), 0);
  EXPECT_EQ(CountTweens(&other.transform()), 1);
  EXPECT_EQ(KillTweens(&o.transform()), 0);
}

TEST_F(TweenFixture, DestroyedTargetsEndTheirTweensQuietly) {
  auto& o = world.CreateObject("o");
  auto& keep = world.CreateObject("keep");
  bool completed = false;
  Tween t = TweenLocalMoveX(o.transform(), 10, 1).OnComplete([&] { completed = true; });
  Sequence s = MakeSequence(world);
  // The sequence holds one tween on the doomed object and one on a living object, to show that
  // losing the first does not end the second.
  s.Append(TweenLocalMoveX(o.transform(), 10, 1)).Join(TweenLocalMoveX(keep.transform(), 10, 1));
  Run(0.2f);
  world.Destroy(o);
  // 1.2 s in all is past the 1 s length, so a tween that had merely kept running would have
  // completed by now and set the flag.
  Run(1.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_FLOAT_EQ(keep.transform().LocalPosition().x, 10);  // the rest of the sequence goes on
}

TEST_F(TweenFixture, CallbacksMayKillAndRestartTheirOwnSequence) {
  // The meter's pattern: a completion kills the running sequence and builds a new one.
  auto& o = world.CreateObject("o");
  Sequence current;
  int built = 0;
  std::function<void()> build = [&] {
    // On the first call current is still empty, and on later calls this kills the sequence whose
    // callback is running, so Kill has to cope with both.
    current.Kill();
    current = MakeSequence(world);
    ++built;
    current.Append(TweenLocalMoveX(o.transform(), static_cast<float>(built), 0.1f).OnComplete([&] { build(); }));
  };
  build();
  Run(1.0f);
  // Each round takes 0.1 s, so 1 s has room for about ten; asking for 8 allows for time lost
  // between one sequence and the next.
  EXPECT_GE(built, 8);
  EXPECT_TRUE(current.IsActive());
}

TEST_F(TweenFixture, IntTweenRoundsAndRotateTakesTheShortWay) {
  std::vector<int32_t> seen;
  TweenInt(world, 0, 3, 0.3f, [&](int32_t v) {
    // The setter may get the same number on many frames, so only changes are kept; a skipped or
    // repeated step would then show in the final list.
    if (seen.empty() || seen.back() != v) seen.push_back(v);
  }).SetEase(Ease::Linear);
  auto& o = world.CreateObject("o");
  o.transform().SetEulerAngles({0, 350, 0});
  // From 350 to 10 is 20 degrees the short way, so half the time brings it to 360, which reads as
  // 0.
  TweenRotate(o.transform(), {0, 10, 0}, 1).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_NEAR(o.transform().EulerAngles().y, 0, 0.5);  // through 0, not back through 180
  Run(0.5f);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_NEAR(o.transform().EulerAngles().y, 10, 0.01);
}

TEST_F(TweenFixture, InsertPrependPauseAndCompleteAnEndlessLoop) {
  float a = 0, b = 0;
  Sequence s = MakeSequence(world);
  s.Append(TweenValue(world, 0, 1, 1, [&](float x) { a = x; }).SetEase(Ease::Linear))
      .Insert(0.5f, TweenValue(world, 0, 1, 1, [&](float x) { b = x; }).SetEase(Ease::Linear))
      .PrependInterval(1);
  // Insert places b at 0.5 to 1.5 s, then the prepended second shifts everything: a runs from 1 to
  // 2 s and b from 1.5 to 2.5 s.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  Run(1.5f);
  EXPECT_NEAR(a, 0.5, 0.01);
  EXPECT_FLOAT_EQ(b, 0);
  s.Pause();
  Run(1.0f);
  EXPECT_NEAR(a, 0.5, 0.01);
  s.Play();
  // The paused second did not count, so the sequence now stands at 2.0 s: a has just ended and b
  // is halfway.
  Run(0.5f);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_NEAR(b, 0.5, 0.01);

  // Completing an endless yo-yo lands on the far end of a forward pass.
  float v = 0;
  bool done = false;
  Tween t = TweenValue(world, 0, 10, 1, [&](float x) { v = x; }).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
    done = true;
  });
  Run(1.3f);  // on the way back
  t.Complete();
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(v, 10);
  EXPECT_FALSE(t.IsActive());
}
