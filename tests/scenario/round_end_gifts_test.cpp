// The round end screen's gifts in the whole headless game: the gift panel's
// progress, its claim with the character reveal, a declined gift, the video
// multipliers, the win streak's boxes, and the idle earnings' offer.
#include <string>

#include "game/ui/character_preview.h"
#include "game/ui/coins_reward_popup.h"
#include "game/ui/continue_popup.h"
#include "game/ui/gift_box.h"
#include "game/ui/gift_panel.h"
#include "game/ui/offline_coins_popup.h"
#include "game/ui/summary_popup.h"
#include "game/ui/win_streak.h"
#include "platform/rendering.h"
#include "round_end_fixture.h"

namespace scenario {
namespace {

struct Gifts : RoundEndGame {
  game::GiftPanel& gift() { return *panel().giftPanel.Get(); }
  game::WinStreak& streak() { return *panel().winStreak.Get(); }
  int32_t Percent() { return GameManager::PlayerData().GiftUnlockedPercent(); }
  /// Boot at the championship round with the gift at `percent`, win it and wait for the gift panel.
  void WinChampionshipWithGiftAt(int32_t percent) {
    Boot(Mode::NORMAL, 0, 2, [percent](game::PlayerData& r) { r.SetGiftUnlockedPercent(percent); });
    WinRound();
    ASSERT_TRUE(duel->RunUntil(4, [&] { return gift().IsShown(); })) << "no gift panel";
  }
};

TEST_F(Gifts, AFullGiftIsClaimedForAVideoAndTheNewFighterPlaysFromTheNextFight) {
  video = Video::Watched;
  WinChampionshipWithGiftAt(80);
  EXPECT_EQ(Percent(), 100);
  const size_t before = duel->trace.size();
  ASSERT_TRUE(Watch("GiftClaimButton"));
  EXPECT_EQ(Placements(before), std::vector<std::string>{"CHARACTER_REWARD_CLAIM"});
  // Unlocked in gift order (the catalogue's gift ids are 1 to 4), the progress back to 0.
  EXPECT_EQ(GameManager::PlayerData().UnlockedCharId(), 1);
  EXPECT_EQ(Percent(), 0);
  EXPECT_EQ(duel->Events("save").back()["record"]["unlockedCharId"], 1);
  // The reveal: the new fighter in its pose, filmed by the preview camera alone.
  pc::Camera* preview = gm().PreviewCamera();
  ASSERT_TRUE(preview->gameObject().ActiveSelf());
  EXPECT_TRUE(gift().previewImg.Get()->gameObject().ActiveSelf());
  const int layer = pc::Layers::NameToLayer(game::kPreviewLayerName);
  EXPECT_EQ(preview->CullingMask(), 1u << layer);
  EXPECT_EQ(gm().mainCamera()->CullingMask() & (1u << layer), 0u);
  EXPECT_EQ(duel->Events("gift").back()["event"], "preview");
  EXPECT_FALSE(Clickable("GiftNoThanksButton")) << "the reveal has no buttons";
  // Three seconds later it is gone and the championship's summary follows.
  duel->Run(3.1f);
  EXPECT_FALSE(preview->gameObject().ActiveSelf());
  EXPECT_FALSE(gift().IsShown());
  ASSERT_TRUE(ClickWhenUp("SummaryNoThanksButton"));
  ASSERT_TRUE(ClickWhenUp("RetryButton"));
  duel->Run(0.5f);
  EXPECT_EQ(gm().player()->ID(), 1) << "the unlocked character is the player's fighter";
}

TEST_F(Gifts, ADeclinedFullGiftIsLostAndAPartFilledOneKept) {
  for (auto [start, kept] : {std::pair{80, 0}, std::pair{20, 40}}) {
    SCOPED_TRACE(start);
    WinChampionshipWithGiftAt(start);
    // A fresh video button before the decline: the bar fills first.
    EXPECT_FALSE(Clickable("GiftNoThanksButton"));
    ASSERT_TRUE(ClickWhenUp("GiftNoThanksButton"));
    EXPECT_EQ(Percent(), kept);
    EXPECT_EQ(duel->Events("save").back()["record"]["giftUnlockedPercent"], kept);
    EXPECT_TRUE(panel().giftPanel.Get() && !gift().IsShown());
    EXPECT_TRUE(ClickWhenUp("SummaryNoThanksButton")) << "the summary follows the gift";
    TearDown();
  }
}

TEST_F(Gifts, AProgressVideoAddsAStepAndTheBarShowsClaimOrGoesOn) {
  video = Video::Watched;
  // 40 + 20 = 60: the bar fills, a second later the gift goes and the summary comes.
  WinChampionshipWithGiftAt(20);
  ASSERT_TRUE(Watch("GiftBoostButton"));
  EXPECT_EQ(Percent(), 60);
  duel->Run(0.9f);
  EXPECT_FLOAT_EQ(gift().Fill(), 0.6f);
  duel->Run(1.2f);
  EXPECT_FALSE(gift().IsShown());
  EXPECT_TRUE(ClickWhenUp("SummaryNoThanksButton"));
  TearDown();

  // 80 + 20 = 100: the claim button, and the decline after its delay.
  video = Video::Watched;
  WinChampionshipWithGiftAt(60);
  ASSERT_TRUE(Watch("GiftBoostButton"));
  EXPECT_EQ(Percent(), 100);
  EXPECT_TRUE(ClickWhenUp("GiftNoThanksButton", 3)) << "a full gift still has its way out";
  EXPECT_EQ(Percent(), 0);
}

TEST_F(Gifts, AVideoThatIsMissingOrClosedEarlyLeavesTheWayOn) {
  for (auto how : {Video::None, Video::ClosedEarly}) {
    video = how;
    WinChampionshipWithGiftAt(80);
    if (how == Video::ClosedEarly) {
      ASSERT_TRUE(Watch("GiftClaimButton"));
    } else {
      ASSERT_TRUE(ClickWhenUp("GiftClaimButton"));
      ASSERT_TRUE(dialogs().IsShowing());
      EXPECT_EQ(dialogs().Title(), "Video");
      dialogs().Answer("OK");
    }
    EXPECT_EQ(Percent(), 100) << "nothing earned, nothing changed";
    EXPECT_EQ(GameManager::PlayerData().UnlockedCharId(), 0);
    EXPECT_TRUE(ClickWhenUp("GiftNoThanksButton"));
    TearDown();
  }
}

TEST_F(Gifts, WatchedMultiplierVideosPayTheTotalTimesTheDrawnMultiplier) {
  video = Video::Watched;
  // The summary: rounds 30 + 40, 40 + 30, 50 + 10 make 200.
  Boot(Mode::NORMAL, 0, 2, [](game::PlayerData& r) {
    r.SetRound1VictoryPoints(30);
    r.SetRound1Bonus(40);
    r.SetRound2VictoryPoints(40);
    r.SetRound2Bonus(30);
    r.SetUnlockedCharId(4);  // no gift left: the summary comes at once
  });
  WinRound();
  ASSERT_TRUE(duel->RunUntil(4, [&] { return ui().summaryPopup->IsShown(); }));
  game::SummaryPopup& summary = *ui().summaryPopup;
  EXPECT_EQ(summary.totalCoins(), 200);
  const int32_t m = summary.coinMultiplier();
  EXPECT_TRUE(m >= 2 && m <= 4) << m;
  pc::Transform* tag = summary.rewardBtn.Get()->transform().Find("CoinMultiplierTxt");
  EXPECT_EQ(tag->object().GetComponent<pc::Text>()->GetText(), std::to_string(m) + "X");
  ASSERT_TRUE(Watch("SummaryRewardButton"));
  EXPECT_EQ(Grants(), (std::vector<std::pair<std::string, int>>{{"summary_video", 200 * m}}));
  EXPECT_TRUE(ClickWhenUp("RetryButton")) << "NEXT CHAMPIONSHIP once the summary closes";
  TearDown();

  // The round coins popup of a linear mode: 5 to 7 times.
  video = Video::Watched;
  Boot(Mode::LINEAR_WITHOUT_STREAK, 0, 0, [](game::PlayerData& r) { r.SetUnlockedCharId(4); });
  WinRound(HitType::PERFECT);
  game::CoinsRewardPopup& coins = *ui().coinsRewardPopup;
  EXPECT_EQ(coins.totalCoins(), 70);
  const int32_t k = coins.coinMultiplier();
  EXPECT_TRUE(k >= 5 && k <= 7) << k;
  ASSERT_TRUE(Watch("CoinsRewardButton"));
  EXPECT_EQ(Grants(), (std::vector<std::pair<std::string, int>>{{"round_coins_video", 70 * k}}));
  EXPECT_TRUE(ClickWhenUp("RetryButton"));
}

struct Streak : Gifts {
  int32_t Current() { return GameManager::CurrentWinStreak(); }
  /// Wins the round at hand and declines the gift; true when the boxes come.
  bool WinAndReachTheStreakStep() {
    WinRound();
    if (ClickWhenUp("GiftNoThanksButton", 4)) duel->Run(0.2f);
    return duel->RunUntil(1, [&] { return streak().giftUI.Get()->ActiveSelf(); });
  }
  game::GiftBox* BoxHolding(game::GiftBox::WinStreakGift kind) {
    for (size_t i = 0; i < 3; ++i)
      if (streak().Box(i)->winStreakGift() == kind) return streak().Box(i);
    return nullptr;
  }
};

TEST_F(Streak, TwoWinsInARowOpenTheBoxesAndAClaimedBoxPays) {
  Boot(Mode::LINEAR_WITH_STREAK);
  EXPECT_FALSE(WinAndReachTheStreakStep()) << "streak 1: no boxes";
  EXPECT_EQ(Current(), 1);
  ASSERT_TRUE(ClickWhenUp("CoinsNoThanksButton"));
  ASSERT_TRUE(ClickWhenUp("RetryButton"));
  duel->Run(0.3f);
  ASSERT_TRUE(WinAndReachTheStreakStep());
  EXPECT_EQ(Current(), 2);
  EXPECT_FALSE(ui().coinsRewardPopup->IsShown()) << "the boxes take the stage";
  // One gift of each kind; the coin boxes hold the streak's values.
  game::GiftBox* small = BoxHolding(game::GiftBox::WinStreakGift::SMALL_COINS);
  ASSERT_TRUE(small && BoxHolding(game::GiftBox::WinStreakGift::BIG_COINS) &&
              BoxHolding(game::GiftBox::WinStreakGift::CHARACTER));
  EXPECT_EQ(small->coins(), 100);
  EXPECT_EQ(BoxHolding(game::GiftBox::WinStreakGift::BIG_COINS)->coins(), 500);
  EXPECT_EQ(BoxHolding(game::GiftBox::WinStreakGift::CHARACTER)->coins(), 500);
  ASSERT_TRUE(Click(small->gameObject().Name().c_str()));
  EXPECT_TRUE(small->opened());
  // The other boxes take no tap while the chosen one opens.
  for (size_t i = 0; i < 3; ++i)
    if (streak().Box(i) != small) {
      EXPECT_FALSE(Click(streak().Box(i)->gameObject().Name().c_str()));
    }
  ASSERT_TRUE(ClickWhenUp("StreakClaimButton", 6));
  EXPECT_EQ(Grants().back(), (std::pair<std::string, int>{"streak_gift", 100}));
  EXPECT_EQ(Current(), 2) << "a claim below 10 keeps the streak";
  EXPECT_TRUE(ui().coinsRewardPopup->IsShown()) << "the round's coins come back";
  ASSERT_TRUE(ClickWhenUp("CoinsNoThanksButton"));
  ASSERT_TRUE(ClickWhenUp("RetryButton"));
  duel->Run(0.3f);
  // A loss whose second chance is declined ends the streak.
  LoseRound();
  ASSERT_TRUE(ClickWhenUp("OneSlapNoThanksButton"));
  EXPECT_EQ(Current(), 0);
}

TEST_F(Streak, TheTenthWinPaysTheBigValuesAndStartsTheTrackAgain) {
  Boot(Mode::LINEAR_WITH_STREAK, 0, 0, [](game::PlayerData& r) { r.SetUnlockedCharId(4); });
  GameManager::SetCurrentWinStreak(9);
  ASSERT_TRUE(WinAndReachTheStreakStep());
  EXPECT_EQ(Current(), 10);
  game::GiftBox* character = BoxHolding(game::GiftBox::WinStreakGift::CHARACTER);
  EXPECT_EQ(BoxHolding(game::GiftBox::WinStreakGift::SMALL_COINS)->coins(), 1000);
  EXPECT_EQ(character->coins(), 3000);
  // No character left: the character box pays the big value.
  ASSERT_TRUE(Click(character->gameObject().Name().c_str()));
  ASSERT_TRUE(ClickWhenUp("StreakClaimButton", 6));
  EXPECT_EQ(Grants().back(), (std::pair<std::string, int>{"streak_gift", 3000}));
  EXPECT_EQ(Current(), 0);
}

TEST_F(Streak, ARetryVideoOpensASecondBoxOnce) {
  video = Video::Watched;
  Boot(Mode::LINEAR_WITH_STREAK, 0, 0, [](game::PlayerData& r) { r.SetUnlockedCharId(4); });
  GameManager::SetCurrentWinStreak(1);
  ASSERT_TRUE(WinAndReachTheStreakStep());
  game::GiftBox* first = streak().Box(0);
  ASSERT_TRUE(Click("GiftBox1"));
  ASSERT_TRUE(duel->RunUntil(6, [&] { return Clickable("StreakRetryButton"); }));
  ASSERT_TRUE(Watch("StreakRetryButton"));
  EXPECT_TRUE(streak().retryRewardUsed());
  EXPECT_FALSE(Click("GiftBox1")) << "the opened box stays open";
  ASSERT_TRUE(Click("GiftBox2"));
  duel->Run(5);
  EXPECT_FALSE(Clickable("StreakRetryButton")) << "one retry per gift";
  EXPECT_TRUE(first->opened());
  const int32_t second = streak().Box(1)->coins();
  ASSERT_TRUE(Click("StreakClaimButton"));
  EXPECT_EQ(Grants().back(), (std::pair<std::string, int>{"streak_gift", second}));
}

struct Continue : RoundEndGame {
  game::ContinuePopup& popup() { return *ui().continuePopup; }
  std::string Countdown() { return popup().countdownTxt.Get()->GetText(); }
};

TEST_F(Continue, OffOnlyWhenAskedForItCountsDownAndDeclinesItself) {
  Boot(Mode::NORMAL, 0, 1);
  KnockOutThePlayer();
  ASSERT_TRUE(duel->RunUntil(3, [&] { return OnRoundEnd(); })) << "off by default: the round end screen";
  EXPECT_FALSE(popup().IsShown());
  TearDown();

  Boot(Mode::NORMAL, 0, 1, {}, /*continueOffer=*/true);
  KnockOutThePlayer();
  ASSERT_TRUE(duel->RunUntil(3, [&] { return popup().IsShown(); }));
  EXPECT_EQ(ui().CurrentScreen(), Screen::GAME_PLAY_PANEL);
  std::vector<std::string> shown{Countdown()};
  for (int i = 0; i < 6; ++i) {
    duel->Run(1);
    shown.push_back(popup().IsShown() ? Countdown() : "gone");
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0", "gone"}));
  // Declined by itself: the round end screen offers the loss's second chance at the lost round.
  EXPECT_TRUE(OnRoundEnd());
  EXPECT_EQ(panel().failedLevel, 1);
  EXPECT_EQ(gm().LevelManager()->currentLevel()->id, 1);
}

TEST_F(Continue, AWatchedVideoFightsTheLostRoundAgainAndAMissingOneLeavesNoThanks) {
  Boot(Mode::NORMAL, 0, 1, {}, true);
  KnockOutThePlayer();
  ASSERT_TRUE(duel->RunUntil(3, [&] { return popup().IsShown(); }));
  ASSERT_TRUE(ClickWhenUp("ContinueButton"));
  ASSERT_TRUE(dialogs().IsShowing());
  dialogs().Answer("OK");
  duel->Run(7);
  EXPECT_TRUE(popup().IsShown()) << "the countdown stopped with the request";
  SetVideo(Video::Watched);
  ASSERT_TRUE(duel->RunUntil(8, [&] { return VideoReady(); }));
  ASSERT_TRUE(Watch("ContinueButton"));
  EXPECT_FALSE(popup().IsShown());
  EXPECT_EQ(gm().phase(), GameManager::Phase::WaitingForFirstTap);
  EXPECT_EQ(gm().LevelManager()->currentLevel()->id, 1) << "the same round, from full health";
  EXPECT_EQ(gm().player()->CurrentHp(), gm().PlayerMaxHealth());
}

struct IdleEarnings : RoundEndGame {
  game::OfflineCoinsPopup& popup() { return *ui().offlineCoinsPopup; }
};

TEST_F(IdleEarnings, TheOfferAtStartAndThePeriodAfterAClaimStartsAtTheNextPause) {
  Boot(Mode::NORMAL);
  auto& record = GameManager::PlayerData();
  // The first start stamps the first period, once the ad service's data is in, and offers nothing.
  ASSERT_TRUE(duel->RunUntil(5, [&] { return record.SleepTime() > 0; }));
  const double first = record.SleepTime();
  EXPECT_NEAR(first, GameManager::CurrentTimeInMinutes(), 1.0);
  EXPECT_FALSE(popup().IsShown());

  struct Case {
    double minutesAway;
    bool shown;
    int coins;
  };
  // Rate 2 a minute at level 0; 180 at most; a clock set back earns nothing.
  for (Case c : {Case{9.5, false, 0}, Case{15, true, 30}, Case{10000, true, 180}, Case{-30, false, 0}}) {
    SCOPED_TRACE(c.minutesAway);
    record.SetSleepTime(GameManager::CurrentTimeInMinutes() - c.minutesAway);
    gm().ShowOfflineCoins("");
    EXPECT_EQ(popup().IsShown(), c.shown);
    if (c.shown) {
      EXPECT_EQ(popup().offlineCoinsEarned(), c.coins);
    }
    popup().Hide();
  }

  // Claimed, then paused 20 minutes later: the new period starts at the pause.
  record.SetOfflineCoinsClaimed(false);
  record.SetSleepTime(GameManager::CurrentTimeInMinutes() - 15);
  const int32_t coins = record.Coins();
  gm().ShowOfflineCoins("");
  ASSERT_TRUE(ClickWhenUp("OfflineClaimButton"));
  EXPECT_EQ(record.Coins(), coins + 30);
  EXPECT_TRUE(record.OfflineCoinsClaimed());
  const double claimedAt = GameManager::CurrentTimeInMinutes();
  duel->AdvanceClock(20 * 60);
  duel->world().NotifyPause(true);
  EXPECT_NEAR(record.SleepTime(), claimedAt + 20, 0.1);
  EXPECT_FALSE(record.OfflineCoinsClaimed());
  EXPECT_EQ(duel->Events("save").back()["record"]["sleepTime"].get<double>(), record.SleepTime());
  // Not claimed: a later pause keeps the open period's start.
  duel->AdvanceClock(30 * 60);
  duel->world().NotifyPause(false);
  duel->world().NotifyPause(true);
  EXPECT_NEAR(record.SleepTime(), claimedAt + 20, 0.1);
}

TEST_F(IdleEarnings, TheVideoDoublesTheOfferAndClaimsIt) {
  video = Video::Watched;
  Boot(Mode::NORMAL, 0, 0, [](game::PlayerData& r) { r.SetOfflineLevel(1); });
  auto& record = GameManager::PlayerData();
  ASSERT_TRUE(duel->RunUntil(5, [&] { return record.SleepTime() > 0 && VideoReady(); }));
  record.SetSleepTime(GameManager::CurrentTimeInMinutes() - 15);
  gm().ShowOfflineCoins("");
  EXPECT_EQ(popup().offlineCoinsEarned(), 37) << "2.5 a minute for 15 minutes, cut";
  const size_t before = duel->trace.size();
  ASSERT_TRUE(Watch("OfflineRewardButton"));
  EXPECT_FALSE(Clickable("OfflineClaimButton")) << "paid once";
  EXPECT_EQ(Grants(), (std::vector<std::pair<std::string, int>>{{"offline_video", 74}}));
  EXPECT_TRUE(record.OfflineCoinsClaimed());
  duel->Run(1.2f);
  EXPECT_FALSE(popup().IsShown());
  EXPECT_TRUE(Placements(before).empty()) << "the idle earnings log no placement";
}

}  // namespace
}  // namespace scenario
