/*
 * Checks how the player's record is written to and read from JSON, and the helper that wraps
 * lists. Writing gives every field in a fixed order. Reading never rejects a record: it starts
 * from construction values, takes over each key that fits and describes the rest in a list of
 * problems. JsonHelper is stricter and returns either the whole list or nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progression/json_helper.h"
#include "game/progression/player_data.h"

namespace game {
namespace {

TEST(PlayerData, FreshRecordTextHasEveryKeyInDeclaredOrder) {
  // Compares the exact text, so key spelling and order are both fixed, including the VitoryPoints
  // keys, which are spelt differently from their setters. Renaming a key would make existing saves
  // read as if that field were missing.
  EXPECT_EQ(PlayerData{}.ToJson(),
            "{\"stageId\":0,\"levelId\":0,\"coins\":0,\"powerLevel\":0,\"healthLevel\":0,\"offlineLevel\":0,"
            "\"offlineCoinsClaimed\":false,\"perfectHitCount\":0,\"giftUnlockedPercent\":0,\"unlockedCharId\":0,"
            "\"sleepTime\":0.0,\"round1Bonus\":0,\"round2Bonus\":0,\"round3Bonus\":0,\"round1VitoryPoints\":0,"
            "\"round2VitoryPoints\":0,\"round3VitoryPoints\":0,\"tutorial\":false,\"haptic\":true,"
            "\"bestHitDistance\":0,\"playerConsent\":true,\"gdprConfirmed\":false,\"analyticsOn\":true,"
            "\"advertisingOn\":true,\"consentApplied\":false,\"watchInter\":0,\"watchReward\":0,\"clickInter\":0,"
            "\"clickReward\":0,\"skillsUpgradeByCoinsCount\":0,\"summaryNoThanksPressed\":false}");
}

TEST(PlayerData, RoundTripKeepsEveryField) {
  // Every field gets a value other than its construction value, so one that is dropped in writing
  // or reading makes the final comparison fail.
  PlayerData d;
  d.SetStageId(7);  // kept as 7, whatever the table size
  d.SetLevelId(2);
  d.SetCoins(12345);
  d.SetPowerLevel(4);
  d.SetHealthLevel(5);
  d.SetOfflineLevel(6);
  d.SetOfflineCoinsClaimed(true);
  d.SetPerfectHitCount(2);
  d.SetGiftUnlockedPercent(60);
  d.SetUnlockedCharId(3);
  // A fraction with many digits: the text must carry enough of them for the same double to come
  // back.
  d.SetSleepTime(29419466.758333333);
  d.SetRound1Bonus(40);
  d.SetRound2Bonus(30);
  d.SetRound3Bonus(10);
  d.SetRound1VictoryPoints(30);
  d.SetRound2VictoryPoints(40);
  d.SetRound3VictoryPoints(50);
  d.SetTutorial(true);
  d.SetHaptic(false);
  d.SetBestHitDistance(151);
  d.SetPlayerConsent(false);
  d.SetGDPRConfirmed(true);
  d.SetAnalyticsOn(false);
  d.SetAdvertisingOn(false);
  d.SetConsentApplied(true);
  d.SetWatchInter(1);
  d.SetWatchReward(2);
  d.SetClickInter(3);
  d.SetClickReward(4);
  d.SetSkillsUpgradeByCoinsCount(9);
  d.SetSummaryNoThanksPressed(true);
  std::vector<std::string> problems;
  PlayerData back = PlayerData::FromJson(pc::Json::parse(d.ToJson()), &problems);
  EXPECT_EQ(back, d);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(back.StageId(), 7);
}

TEST(PlayerData, MissingExtraAndMistypedKeys) {
  std::vector<std::string> problems;
  PlayerData d = PlayerData::FromJson(pc::Json::parse(R"({"coins": 42, "stageId": 3, "fromAnotherBuild": [1, 2],
      "haptic": "yes", "levelId": 1.0, "powerLevel": 2.5, "bestHitDistance": 9999999999})"),
                                      &problems);
  EXPECT_EQ(d.Coins(), 42);
  EXPECT_EQ(d.StageId(), 3);
  EXPECT_EQ(d.LevelId(), 1);          // a whole number spelled as a real still reads
  EXPECT_TRUE(d.Haptic());            // wrong type: construction value
  EXPECT_EQ(d.PowerLevel(), 0);       // not whole
  EXPECT_EQ(d.BestHitDistance(), 2147483647);  // beyond 32 bits: as far as it goes
  EXPECT_TRUE(d.PlayerConsent());     // missing: construction value
  EXPECT_FALSE(d.Tutorial());
  // Problems come in the record's declared order, not the input's, where haptic stands before
  // powerLevel. Missing and unknown keys aren't reported.
  EXPECT_EQ(problems, (std::vector<std::string>{"powerLevel: expected a whole number, found 2.5",
                                                "haptic: expected true or false, found a string",
                                                "bestHitDistance: 9999999999 is outside 0..2147483647; using 2147483647"}));
  // The unknown key is gone at the next save.
  EXPECT_EQ(d.ToJson().find("fromAnotherBuild"), std::string::npos);

  problems.clear();
  // JSON that isn't an object gives a complete default record and one problem, not one for each
  // field.
  PlayerData none = PlayerData::FromJson(pc::Json::array(), &problems);
  EXPECT_EQ(none, PlayerData{});
  EXPECT_EQ(problems.size(), 1u);
}

// A small element type for the helper. The JSON library finds the two functions below by
// argument-dependent lookup, so they must stay in the same namespace as the type.
struct Item {
  int id = 0;
  std::string name;
  bool operator==(const Item&) const = default;
};
void to_json(pc::Json& j, const Item& i) { j = pc::Json{{"id", i.id}, {"name", i.name}}; }
void from_json(const pc::Json& j, Item& i) {
  // A missing key or wrong type throws here; the helper turns that into no result, as the bad
  // texts below show.
  j.at("id").get_to(i.id);
  j.at("name").get_to(i.name);
}

TEST(JsonHelper, WrapsArraysInItems) {
  std::vector<Item> items{{1, "Brick"}, {2, "Duchess"}};
  std::string text = JsonHelper::ToJson(items);
  EXPECT_EQ(text, R"({"Items":[{"id":1,"name":"Brick"},{"id":2,"name":"Duchess"}]})");
  EXPECT_NE(JsonHelper::ToJson(items, true).find("\n    \"Items\""), std::string::npos);
  EXPECT_EQ(JsonHelper::FromJson<Item>(text), items);
  // An empty list is a valid result, distinct from the nullopt a failure gives.
  EXPECT_EQ(JsonHelper::FromJson<int>(R"({"Items":[]})"), std::vector<int>{});
  // The wrapper key is case-sensitive and must hold an array, and one bad element rejects the
  // whole list.
  for (const char* bad : {"", "[1,2]", R"({"items":[1]})", R"({"Items":{"a":1}})", R"({"Items":[{"id":"x"}]})", "{"})
    EXPECT_EQ(JsonHelper::FromJson<Item>(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace game
