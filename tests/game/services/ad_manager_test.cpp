// The ad service as the reward buttons use it: the tuned delays, videos that
// are or are not there, and the "Video" alert with its two ways out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/services/ad_manager.h"
#include "platform/ads.h"
#include "platform/dialogs.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace game {
namespace {

using RewardType = AdManager::RewardType;

/// A network whose one video ends the way the test says.
struct ScriptedAds : pc::Ads {
  bool ready = true;
  bool earn = true;
  bool IsRewardedReady() const override { return ready; }
  bool ShowRewarded(std::string_view, std::function<void()> onReward, std::function<void()> onClosed) override {
    if (!ready) return false;
    if (earn) onReward();
    onClosed();
    return true;
  }
  bool interstitialReady = true;
  int interstitialsShown = 0;
  bool IsInterstitialReady() const override { return interstitialReady; }
  bool ShowInterstitial(std::string_view, std::function<void()> onClosed) override {
    if (!interstitialReady) return false;
    ++interstitialsShown;
    if (onClosed) onClosed();
    return true;
  }
  std::string_view BackendName() const override { return "scripted"; }
};

struct Ads : ::testing::Test {
  pc::Services services;
  std::unique_ptr<pc::World> world;
  std::unique_ptr<pc::Dialogs> dialogs;
  std::unique_ptr<pc::Ads> ads = pc::CreateNoVideoAds();

  AdManager& Make(AdManager::Settings s = {}) {
    world = std::make_unique<pc::World>(services);
    dialogs = pc::CreateUiDialogs(*world);
    services.dialogs = dialogs.get();
    services.ads = ads.get();
    return world->CreateObject("AdManager").AddComponent<AdManager>(s);
  }
  void TearDown() override {
    world.reset();
    dialogs.reset();
  }
};

TEST_F(Ads, OpponentTurnDelayOfZeroOrLessReadsAsOne) {
  struct Case {
    float set, read;
  };
  for (const Case& c : {Case{2, 2}, Case{0.5f, 0.5f}, Case{0, 1}, Case{-3, 1}}) {
    AdManager& m = Make({.oppTurnDelay = c.set});
    EXPECT_FLOAT_EQ(m.OppTurnDelay(), c.read) << c.set;
    TearDown();
  }
}

TEST_F(Ads, NoVideoReadyNeverGrantsAndTheAlertRunsExactlyOneWayOut) {
  AdManager& m = Make();
  int rewarded = 0;
  EXPECT_FALSE(m.ShowRewardVideo(RewardType::HEALTH_REWARD, [&](RewardType) { ++rewarded; }));
  EXPECT_EQ(rewarded, 0);

  int ok = 0, dismissed = 0;
  m.ShowNoVideoAlert([&] { ++ok; }, [&] { ++dismissed; });
  ASSERT_TRUE(dialogs->IsShowing());
  EXPECT_EQ(dialogs->Title(), "Video");
  EXPECT_EQ(dialogs->Message(), "No video ads available at this moment!");
  EXPECT_FALSE(dialogs->Answer("Cancel"));  // not an answer this alert knows
  EXPECT_TRUE(dialogs->IsShowing());
  EXPECT_TRUE(dialogs->Answer("OK"));
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(dismissed, 0);
  EXPECT_FALSE(dialogs->Answer("OK"));  // nothing up any more

  m.ShowNoVideoAlert([&] { ++ok; }, [&] { ++dismissed; });
  EXPECT_TRUE(dialogs->Answer("dismiss"));
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(dismissed, 1);
}

TEST_F(Ads, AVideoThatEndsWithoutItsRewardSaysSo) {
  auto scripted = std::make_unique<ScriptedAds>();
  ScriptedAds* network = scripted.get();
  ads = std::move(scripted);
  AdManager& m = Make();
  int rewarded = 0, closedEmpty = 0;
  auto reward = [&](RewardType t) {
    EXPECT_EQ(t, RewardType::HELMET_REWARD);
    ++rewarded;
  };
  EXPECT_TRUE(m.ShowRewardVideo(RewardType::HELMET_REWARD, reward, [&] { ++closedEmpty; }));
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(closedEmpty, 0);
  network->earn = false;
  EXPECT_TRUE(m.ShowRewardVideo(RewardType::HELMET_REWARD, reward, [&] { ++closedEmpty; }));
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(closedEmpty, 1);
}

TEST_F(Ads, InterstitialPacingByRoundCountAndThePacingClock) {
  struct Case {
    int32_t adStartCount, adFrequency;
    float seconds;  // game time run before the attempt
    int32_t gameCount;
    bool ready, shown;
  };
  const Case cases[] = {
      {0, -1, 0.5f, 7, true, true},    // start count 0 reads as 1: every round end qualifies
      {3, -1, 0.5f, 6, true, true},    // a multiple of the start count
      {3, -1, 0.5f, 7, true, false},   // not a multiple
      {1, 30, 30.5f, 1, true, false},  // the clock's 30 is not above 30
      {1, 30, 31.5f, 1, true, true},
      {1, 30, 61.5f, 1, true, false},  // the clock wraps: 61 s reads 1
      {1, 59, 59.5f, 1, true, false},  // 59 or more: never
      {1, -1, 0.0f, 1, false, false},  // nothing loaded
  };
  for (const Case& c : cases) {
    auto scripted = std::make_unique<ScriptedAds>();
    scripted->interstitialReady = c.ready;
    ScriptedAds* net = scripted.get();
    ads = std::move(scripted);
    AdManager& m = Make({.adStartCount = c.adStartCount, .adFrequency = c.adFrequency});
    for (float t = 0; t + 0.25f <= c.seconds + 1e-4f; t += 0.25f) world->Step(0.25f);
    m.ShowInterstitial(c.gameCount);
    EXPECT_EQ(net->interstitialsShown, c.shown ? 1 : 0)
        << "start " << c.adStartCount << " freq " << c.adFrequency << " t " << c.seconds << " count " << c.gameCount;
    if (c.shown) {
      EXPECT_EQ(m.timeElapsed(), 0.0f);
    }
    EXPECT_GE(m.settings().adStartCount, 1);
    TearDown();
  }
}

TEST_F(Ads, ASecondAdManagerGoesAway) {
  AdManager& first = Make();
  world->CreateObject("AdManager2").AddComponent<AdManager>();
  EXPECT_EQ(AdManager::Instance(), &first);
}

}  // namespace
}  // namespace game