// Interstitials between rounds in the whole headless game, under the shipped
// pacing (every second round end, with the pacing clock's seconds above 30):
// the round end asks as the round end panel does, and the player closes the
// ad with its own close button.
#include <gtest/gtest.h>

#include "fighters_duel.h"
#include "game/services/ad_manager.h"
#include "platform/ads.h"
#include "platform/automation.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace scenario {
namespace {

using game::AdManager;
using Screen = game::UIManager::Screen;

struct Rounds : ::testing::Test {
  Duel duel{1};

  void TearDown() override {
    pc::automation::ResetAll();
    GameManager::PlayerData() = game::PlayerData{};
    GameManager::SetGameCount(0);
  }
  AdManager& ads() { return *AdManager::Instance(); }
  pc::Ads& network() { return *duel.world().services().ads; }

  /// A round won outright, up to its round end screen (which counts the
  /// round); the test then makes the interstitial attempt itself.
  void WinRoundAndAskForAnAd() {
    duel.PlayerTurn(HitType::POWER_SLAP);
    ASSERT_TRUE(duel.RunUntil(20, [&] { return duel.gm().UIManager()->CurrentScreen() == Screen::LEVEL_COMPLETE_PANEL; }));
  }
  void NextRound() {
    duel.gm().UIManager()->SwitchScreen(Screen::GAME_PLAY_PANEL);
    duel.gm().ResetPlayers(true, false);
  }
  size_t Shown() const {
    size_t n = 0;
    for (const auto& e : duel.Events("ad")) n += e["event"] == "shown";
    return n;
  }
  bool TapNamed(const char* name) {
    auto at = duel.world().services().ui->LocateClickable(name);
    if (!at) return false;
    duel.world().input().PointerDown(*at);
    duel.world().Step(1.0f / 60);
    duel.world().input().PointerUp(*at);
    duel.world().Step(1.0f / 60);
    return true;
  }
};

TEST_F(Rounds, AnInterstitialShowsOnlyWhenTheRoundCountAndTheClockAllow) {
  duel.StartMatch();
  ASSERT_TRUE(duel.RunUntil(10, [&] { return network().IsReady(pc::AdFormat::Interstitial, ads().interstitialAdUnitId()); }));
  ASSERT_EQ(ads().settings().adStartCount, 2);
  ASSERT_EQ(ads().settings().adFrequency, 30);

  WinRoundAndAskForAnAd();
  ads().ShowInterstitial(GameManager::gameCount());  // the first round end: not a multiple of 2
  duel.Run(0.1f);
  EXPECT_EQ(Shown(), 0u);

  NextRound();
  WinRoundAndAskForAnAd();
  ASSERT_EQ(GameManager::gameCount(), 2);
  // On the round count, but while the clock's seconds are 30 or less the attempt is dropped.
  ASSERT_TRUE(duel.RunUntil(60, [&] { return ads().timeElapsedInSeconds() <= 30; }));
  ads().ShowInterstitial(GameManager::gameCount());
  duel.Run(0.1f);
  EXPECT_EQ(Shown(), 0u);
  // The player lingers on the round end screen; the next try comes after 30.
  ASSERT_TRUE(duel.RunUntil(60, [&] { return ads().timeElapsedInSeconds() > 30; }));
  ads().ShowInterstitial(GameManager::gameCount());
  duel.Run(0.1f);
  ASSERT_EQ(Shown(), 1u);
  EXPECT_TRUE(network().IsShowing());
  EXPECT_FALSE(TapNamed("AdClose"));  // the close button comes after a short wait
  duel.Run(2.1f);
  ASSERT_TRUE(TapNamed("AdClose"));
  duel.Run(0.1f);
  EXPECT_FALSE(network().IsShowing());
  EXPECT_EQ(GameManager::PlayerData().WatchInter(), 1);
  bool watched = false;
  for (const auto& e : duel.Events("analytics")) watched |= e["name"] == "watch_inter_1";
  EXPECT_TRUE(watched);
  // The clock starts again: an attempt at once is dropped, and the next ad is loading.
  ads().ShowInterstitial(GameManager::gameCount());
  duel.Run(0.1f);
  EXPECT_EQ(Shown(), 1u);
  EXPECT_EQ(duel.Events("ad").back()["event"], "load");
}

}  // namespace
}  // namespace scenario
