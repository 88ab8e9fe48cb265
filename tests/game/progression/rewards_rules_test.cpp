// The economy's small rules as tables: gift order and unlocks, the streak's
// boxes and track, the result popups' multipliers, rows and titles, and what
// an idle period offers.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/progression/character_gifts.h"
#include "game/progression/coin_rewards.h"
#include "game/progression/offline_coins_manager.h"
#include "game/progression/win_streak_rules.h"

namespace game {
namespace {

TEST(CharacterGifts, UnlockOrderIsAscendingIdWithTiesInCatalogueOrder) {
  // Catalogue order 3, 1, 2 with a non-gift and a second 2 after the first.
  const std::vector<CharacterProfile> catalogue = {
      {.id = 3, .name = "C", .gift = true}, {.id = 1, .name = "A", .gift = true}, {.id = 0, .name = "P", .gift = false},
      {.id = 2, .name = "B1", .gift = true}, {.id = 2, .name = "B2", .gift = true}, {.id = -1, .name = "N", .gift = true}};
  std::vector<std::string> order;
  for (const CharacterProfile* p : character_gifts::GiftOrder(catalogue)) order.push_back(p->name);
  EXPECT_EQ(order, (std::vector<std::string>{"N", "A", "B1", "B2", "C"}));
  EXPECT_EQ(character_gifts::FindUnlocked(catalogue, 2)->name, "B1");
  EXPECT_EQ(character_gifts::FindUnlocked(catalogue, 0), nullptr) << "0 names no gift: the default fighter";

  PlayerData record;
  std::vector<int32_t> unlocked;
  const int32_t next[] = {1, 2, 3, -1};
  for (int i = 0; i < 4; ++i) {
    record.SetGiftUnlockedPercent(120);
    EXPECT_EQ(character_gifts::NextUnlockableChar(catalogue, record.UnlockedCharId()), next[i]);
    unlocked.push_back(character_gifts::UnlockGift(record, catalogue));
    EXPECT_EQ(record.GiftUnlockedPercent(), 0) << "every unlock, even with none left, starts the bar again";
  }
  // Id -1 is never unlocked from a fresh record (its id is not above 0); the last leaves none.
  EXPECT_EQ(unlocked, (std::vector<int32_t>{1, 2, 3, -1}));
  EXPECT_EQ(record.UnlockedCharId(), 3);
  EXPECT_FALSE(character_gifts::IsCharacterAvailableToUnlock(catalogue, 3));
  EXPECT_TRUE(character_gifts::IsCharacterAvailableToUnlock(catalogue, 2));
}

TEST(CharacterGifts, ProgressSaturatesAndShowsWithin0To100) {
  EXPECT_EQ(character_gifts::AddProgress(80, 20), 100);
  EXPECT_EQ(character_gifts::AddProgress(std::numeric_limits<int32_t>::max(), 20), std::numeric_limits<int32_t>::max());
  for (auto [percent, shown] : {std::pair{120, 100}, std::pair{40, 40}, std::pair{-5, 0}})
    EXPECT_EQ(character_gifts::ShownPercent(percent), shown) << percent;
  EXPECT_TRUE(character_gifts::IsFull(100));
  EXPECT_FALSE(character_gifts::IsFull(99));
}

TEST(WinStreakRules, BoxValuesTrackAndTheStreakAfterAClaim) {
  using win_streak_rules::StreakGifts;
  struct Case {
    float streak;
    std::optional<StreakGifts> gifts;
    float slider;
    int32_t afterClaim;
  };
  const Case cases[] = {
      {0, std::nullopt, 0, 0},        {2, StreakGifts{100, 500}, 2, 2},   {3, std::nullopt, 3, 3},
      {4, std::nullopt, 4, 4},        {5, StreakGifts{500, 1000}, 6, 5},  {8, std::nullopt, 9, 8},
      {9, std::nullopt, 9.5f, 9},     {10, StreakGifts{1000, 3000}, 10, 0}, {12, std::nullopt, 12, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win_streak_rules::GiftsAt(c.streak), c.gifts) << c.streak;
    EXPECT_FLOAT_EQ(win_streak_rules::SliderTarget(c.streak), c.slider) << c.streak;
    EXPECT_EQ(win_streak_rules::StreakAfterClaim(static_cast<int32_t>(c.streak)), c.afterClaim) << c.streak;
  }
}

TEST(CoinRewards, MultiplierBandsShotTypesAndTitles) {
  for (auto [r, summary, round] : {std::tuple{0, 2, 5}, std::tuple{59, 2, 5}, std::tuple{60, 3, 6},
                                   std::tuple{89, 3, 6}, std::tuple{90, 4, 7}, std::tuple{99, 4, 7}}) {
    EXPECT_EQ(coin_rewards::SummaryMultiplier(r), summary) << r;
    EXPECT_EQ(coin_rewards::RoundCoinsMultiplier(r), round) << r;
  }
  for (auto [bonus, type] : {std::pair{40, "PERFECT"}, std::pair{45, "PERFECT"}, std::pair{30, "GREAT"},
                             std::pair{10, "OKAY"}, std::pair{1, "OKAY"}, std::pair{0, ""}, std::pair{-10, ""}})
    EXPECT_EQ(coin_rewards::ShotType(bonus), type) << bonus;
  // The round just won, after the record moved past it: the tutorial's slot
  // is 0, the first round after it LEVEL 1; stage 2, level 1 follows LEVEL 6.
  for (auto [current, title] : {std::pair{1, "TUTORIAL"}, std::pair{2, "LEVEL 1"}, std::pair{3, "LEVEL 2"},
                                std::pair{7, "LEVEL 6"}})
    EXPECT_EQ(coin_rewards::RoundCoinsTitle(current), title) << current;
}

TEST(CoinRewards, SummaryTotalsAndRoundThreeAfterALostChampionship) {
  PlayerData r;
  r.SetRound1VictoryPoints(30);
  r.SetRound2VictoryPoints(40);
  r.SetRound3VictoryPoints(50);
  r.SetRound1Bonus(40);
  r.SetRound2Bonus(30);
  r.SetRound3Bonus(10);
  const auto won = coin_rewards::SummaryOf(r, Result::CHAMPIONSHIP, 1, 20);
  EXPECT_EQ(won.total, 200);
  EXPECT_TRUE(won.round3Earned);
  EXPECT_EQ(coin_rewards::Multiplied(won.total, 3), 600);
  // Lost in round 3 (which recorded nothing): rework 1 pays its loser points, not counted as earned.
  r.SetRound3VictoryPoints(0);
  r.SetRound3Bonus(0);
  const auto lost = coin_rewards::SummaryOf(r, Result::FAILED, 1, 20);
  EXPECT_EQ(lost.victory[2], 20);
  EXPECT_FALSE(lost.round3Earned);
  EXPECT_EQ(lost.total, 160);
  EXPECT_EQ(coin_rewards::SummaryOf(r, Result::FAILED, 0, 20).total, 140);
  // A hand-edited save cannot overflow the total or its video.
  r.SetRound1VictoryPoints(std::numeric_limits<int32_t>::max());
  EXPECT_EQ(coin_rewards::SummaryOf(r, Result::FAILED, 0, 20).total, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(coin_rewards::Multiplied(std::numeric_limits<int32_t>::max(), 4), std::numeric_limits<int32_t>::max());
}

TEST(OfflineCoins, WhatAnIdlePeriodOffers) {
  Tuning tuning;
  // 2 coins a minute at level 0, 0.5 more a level.
  OfflineCoinsManager idle({.startCoins = 2, .levelupCoins = 0.5f}, tuning);
  const double now = 29453760;  // 2026-01-01 in minutes
  struct Case {
    int32_t level;
    double away;
    OfflineCoinsManager::Offer offer;
  };
  const Case cases[] = {
      {5, 9.99, {9, 40, false}},         // under 10 whole minutes: never, whatever the rate
      {0, 10, {10, 20, true}},           // from 10 minutes on
      {1, 15, {15, 37, true}},           // 2.5 × 15 = 37.5, cut
      {0, 10000, {10000, 180, true}},    // capped
      {0, -30, {-30, 0, false}},         // a clock set backwards
      {0, 1e300, {std::numeric_limits<int32_t>::max(), 180, true}},  // a wild stored time saturates
  };
  for (const Case& c : cases)
    EXPECT_EQ(idle.OfferFor(c.level, now - c.away, now), c.offer) << c.away << " minutes at level " << c.level;
  OfflineCoinsManager nothing({.startCoins = 0}, tuning);
  EXPECT_FALSE(nothing.OfferFor(0, now - 60, now).show) << "no coin earned, no offer";
}

}  // namespace
}  // namespace game
