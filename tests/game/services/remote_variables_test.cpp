// The remote tuning variables: how each key's text reads, and the pass over
// all of them with its stopping rule.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "game/combat/ai_manager.h"
#include "game/combat/health_manager.h"
#include "game/combat/power_manager.h"
#include "game/services/remote_variables.h"

namespace game {
namespace {

// A number must take up the whole text once surrounding white space is dropped, so "3 4", "2.5"
// and even "3.0" give no value rather than 3. One past the largest int32, 2147483648, also gives
// no value instead of wrapping or being held at the limit.
TEST(RemoteVariables, NumbersReadWithWhiteSpaceAroundAndNothingElse) {
  struct IntCase {
    const char* text;
    std::optional<int32_t> value;
  };
  // The first entry names its type because the list's element type is deduced from it; the bare
  // braces after it then convert to that type.
  for (const IntCase& c : {IntCase{"3", 3}, {" 3 ", 3}, {"\t-2\n", -2}, {"+4", 4}, {"2147483647", INT32_MAX},
                           {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt}, {"2.5", std::nullopt},
                           {"3.0", std::nullopt}, {"1e3", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
                           {"3 4", std::nullopt}, {"abc", std::nullopt}, {"0x10", std::nullopt}})
    EXPECT_EQ(ReadRemoteInt(c.text), c.value) << '"' << c.text << '"';

  struct FloatCase {
    const char* text;
    std::optional<float> value;
  };
  // The comparison is exact, so "1e-1" has to give the very float that 0.1f is. Words such as
  // "nan" and "inf", a hexadecimal float, a trailing f and the overflowing "1e999" give no value,
  // which keeps values that are not finite out of the tuning.
  for (const FloatCase& c : {FloatCase{"1.5", 1.5f}, {" 2 ", 2.0f}, {"-0.25", -0.25f}, {"1e-1", 0.1f}, {".5", 0.5f},
                             {"abc", std::nullopt}, {"1,5", std::nullopt}, {"1.5f", std::nullopt},
                             {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e999", std::nullopt},
                             {"0x1p3", std::nullopt}, {"", std::nullopt}})
    EXPECT_EQ(ReadRemoteFloat(c.text), c.value) << '"' << c.text << '"';
}

// Builds the real managers around one Tuning and points the targets at them, so a test sees a
// value where the game would read it. The member order matters: members are built in the order
// they are declared, and tuning has to exist before power, health and ai receive it.
struct Pass : ::testing::Test {
  Tuning tuning;
  PowerManager power{PowerManager::Settings{}, tuning};
  HealthManager health{HealthManager::Settings{}, tuning};
  AIManager ai{AIManager::Settings{}, power, health, tuning};
  // Both delays start at 2 and the other fields at 0, so a value that arrives can be told from one
  // that was left alone.
  AdManager::Settings ads{.noThxDelay = 2, .acceleration = 0, .oppTurnDelay = 2, .adStartCount = 0, .adFrequency = 0};
  std::vector<std::string> experiment;
  // The callback records its calls in a list, so an empty list proves that no group was passed on.
  RemoteTargets targets{.ads = &ads, .tuning = &tuning, .ai = &ai, .power = &power,
                        .experimentGroup = [this](const std::string& v) { experiment.push_back(v); }};

  // Runs the pass over a map standing in for the delivered values. A key missing from the map
  // reads as an empty string, so to the pass a key that was not delivered and one delivered empty
  // look the same.
  RemoteOutcome Apply(std::map<std::string, std::string> values) {
    return ApplyRemoteVariables(
        [&](std::string_view key) {
          auto it = values.find(std::string(key));
          return it == values.end() ? std::string{} : it->second;
        },
        targets);
  }
};

// Empty text gives no value when read as a number, yet here it must not count as a bad value: the
// pass has to skip blank keys before reading them, or a player with nothing delivered would never
// get the data event.
TEST_F(Pass, NothingDeliveredChangesNothingAndStillFiresTheDataEvent) {
  const RemoteOutcome out = Apply({});
  EXPECT_TRUE(out.applied.empty());
  EXPECT_TRUE(out.FiresDataEvent());
  EXPECT_EQ(out.stageConfig, "");
  EXPECT_FLOAT_EQ(ads.noThxDelay, 2);
  EXPECT_TRUE(experiment.empty());
}

// Gives the fields values that differ from their start, so a key wired to the wrong field shows
// up. The padded " 3 " arrives as 3, and the negative frequency goes through unchanged. The stage
// text is handed back in the outcome instead of being written to a target.
TEST_F(Pass, EachKeyGoesToItsFieldAndIntegerKeysTakeNoFraction) {
  const RemoteOutcome out = Apply({{"ad_start", " 3 "},
                                   {"ad_frequency", "-5"},
                                   {"acceleration_speed", "1.5"},
                                   {"stage_config", "  [1, 2]  "},
                                   {"hp_config", "12"},
                                   {"no_thanks", "0.75"},
                                   {"opp_turn_delay", "0"},
                                   {"power_config", "6.5"},
                                   {"experiment_group", "   "},  // white space only: skipped
                                   {"slap_rework", "1"},
                                   {"player_okay_hit", "0.5"},
                                   {"player_good_hit", "1.25"},
                                   {"player_great_hit", "1.75"},
                                   {"player_perfect_hit", "3"},
                                   {"enemy_okay_hit", "0.4"},
                                   {"enemy_good_hit", "0.9"},
                                   {"enemy_great_hit", "1.3"},
                                   {"enemy_perfect_hit", "1.6"},
                                   {"rewardupgrade_test", "2"},
                                   {"winstreak", "1"},
                                   {"game_mode", "2"}});
  EXPECT_TRUE(out.FiresDataEvent());
  EXPECT_EQ(out.stageConfig, "  [1, 2]  ");  // exactly as read
  EXPECT_EQ(ads.adStartCount, 3);
  EXPECT_EQ(ads.adFrequency, -5);
  EXPECT_FLOAT_EQ(ads.acceleration, 1.5f);
  EXPECT_FLOAT_EQ(ai.AIHpFactor(), 12.0f);
  EXPECT_FLOAT_EQ(ads.noThxDelay, 0.75f);
  EXPECT_FLOAT_EQ(ads.oppTurnDelay, 0);
  EXPECT_FLOAT_EQ(ai.AIPowerFactor(), 6.5f);
  EXPECT_TRUE(experiment.empty());
  EXPECT_EQ(tuning.slapRework, 1);
  EXPECT_FLOAT_EQ(power.PlayerOkayHitMultiplier(), 0.5f);
  EXPECT_FLOAT_EQ(power.PlayerGoodHitMultiplier(), 1.25f);
  EXPECT_FLOAT_EQ(power.PlayerGreatHitMultiplier(), 1.75f);
  EXPECT_FLOAT_EQ(power.PlayerPerfectHitMultiplier(), 3.0f);
  // The power manager sees this change at once, so it reads the shared tuning at each call. The
  // delivered 1 had to be checked before this line overwrites it.
  tuning.slapRework = 2;  // the enemy fields read back only in variant 2
  EXPECT_FLOAT_EQ(power.EnemyOkayHitMultiplier(), 0.4f);
  EXPECT_FLOAT_EQ(power.EnemyGoodHitMultiplier(), 0.9f);
  EXPECT_FLOAT_EQ(power.EnemyGreatHitMultiplier(), 1.3f);
  EXPECT_FLOAT_EQ(power.EnemyPerfectHitMultiplier(), 1.6f);
  EXPECT_EQ(tuning.rewardupgradeTest, 2);
  EXPECT_EQ(tuning.winStreak, 1);
  EXPECT_EQ(tuning.gameMode, Mode::LINEAR_WITHOUT_STREAK);
  EXPECT_EQ(out.applied.size(), 19u);  // every key but stage_config and the blank one
}

// The order is that of the pass, not of the map: game_mode sorts before no_thanks in the map but
// stays unapplied when no_thanks fails, while slap_rework sorts after player_good_hit and is still
// applied.
TEST_F(Pass, AValueThatDoesNotReadStopsTheRestAndTheDataEvent) {
  struct Case {
    std::map<std::string, std::string> values;
    const char* stoppedAt;
  };
  const Case cases[] = {
      {{{"ad_start", "2.5"}, {"ad_frequency", "10"}}, "ad_start"},  // a fraction for an integer key
      {{{"ad_start", "4"}, {"no_thanks", "abc"}, {"opp_turn_delay", "5"}, {"game_mode", "1"}}, "no_thanks"},
      {{{"hp_config", "12.5"}, {"power_config", "9"}}, "hp_config"},  // read as an integer, kept as a float
      {{{"slap_rework", "1"}, {"player_good_hit", "x"}, {"winstreak", "1"}}, "player_good_hit"},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so what an earlier case applied has to be undone here.
    // Assigning into the existing objects keeps the pointers in targets valid.
    ads = {.noThxDelay = 2, .acceleration = 0, .oppTurnDelay = 2, .adStartCount = 0, .adFrequency = 0};
    tuning = {};
    // These are the values the factors must still have if their keys are not reached. In the third
    // case the 9 for power_config comes after the bad hp_config, so the power factor has to stay
    // at 5.
    ai.SetAIHpFactor(10);
    ai.SetAIPowerFactor(5);
    const RemoteOutcome out = Apply(c.values);
    EXPECT_EQ(out.stoppedAt, c.stoppedAt);
    EXPECT_FALSE(out.FiresDataEvent()) << c.stoppedAt;
    // What came before the bad value stays applied; nothing after it is.
    EXPECT_EQ(ads.adStartCount, c.values.count("ad_start") && c.values.at("ad_start") == "4" ? 4 : 0) << c.stoppedAt;
    EXPECT_FLOAT_EQ(ads.oppTurnDelay, 2) << c.stoppedAt;
    EXPECT_EQ(ads.adFrequency, 0) << c.stoppedAt;
    EXPECT_FLOAT_EQ(ai.AIPowerFactor(), 5) << c.stoppedAt;
    EXPECT_EQ(tuning.winStreak, 0) << c.stoppedAt;
    EXPECT_EQ(tuning.gameMode, Mode::NORMAL) << c.stoppedAt;
  }
  EXPECT_EQ(tuning.slapRework, 1);  // the last case: applied before its bad multiplier
}

// A number that reads well but fits no mode differs from text that does not read: the mode stays,
// the pass goes on and the data event still fires.
TEST_F(Pass, AGameModeThatIsNoneIsIgnoredAndWildDelaysAreHeld) {
  // Starts from a mode other than the default, so a fall back to NORMAL would be noticed as well.
  tuning.gameMode = Mode::LINEAR_WITH_STREAK;
  // Both 1e9 and 45 end at the same upper bound, so values past it are cut down to it rather than
  // refused.
  const RemoteOutcome out = Apply({{"game_mode", "7"}, {"no_thanks", "1e9"}, {"opp_turn_delay", "45"}});
  EXPECT_EQ(tuning.gameMode, Mode::LINEAR_WITH_STREAK);
  EXPECT_TRUE(out.FiresDataEvent());
  EXPECT_FLOAT_EQ(ads.noThxDelay, kMaxRemoteDelaySeconds);
  EXPECT_FLOAT_EQ(ads.oppTurnDelay, kMaxRemoteDelaySeconds);
  // The ignored mode must not be listed as applied either.
  for (const auto& [key, value] : out.applied) EXPECT_NE(key, "game_mode");
}

}  // namespace
}  // namespace game
