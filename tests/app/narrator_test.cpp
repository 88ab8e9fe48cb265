// What a person watching the headless game reads for each trace event.
#include <gtest/gtest.h>

#include "app/narrator.h"

namespace app {
namespace {

TEST(Narrator, LinesForTheMatchEventsAndNothingForTheRest) {
  using nlohmann::json;
  struct Row {
    const char* name;
    json fields;
    const char* line;  // nullptr: not narrated
  };
  const Row rows[] = {
      {"screen", {{"name", "HOME_PANEL"}}, "-- home screen --"},
      {"slap", {{"by", "player"}, {"hitType", "GREAT"}, {"damage", 22}, {"hp", 15}},
       "You slap: GREAT for 22 (opponent at 15 hp)"},
      {"slap", {{"by", "opponent"}, {"hitType", "PERFECT"}, {"damage", 12}, {"hp", 88}},
       "Opponent slaps: PERFECT for 12 (you at 88 hp)"},
      {"slap", {{"by", "opponent"}, {"hitType", "NONE"}, {"damage", 0}, {"hp", 88}}, "The opponent misses."},
      {"ko", {{"who", "opponent"}, {"completedLevel", 2}, {"result", "CHAMPIONSHIP"}},
       "KNOCK-OUT! Round 3 won: CHAMPION!"},
      {"ko", {{"who", "player"}, {"completedLevel", 0}, {"result", "FAILED"}}, "You are knocked out."},
      {"distance", {{"value", 51}, {"best", 51}, {"newBest", true}}, "Thrown 51 (best 51) - new best!"},
      {"distance", {{"value", 120}, {"best", 150}, {"newBest", false}}, "Thrown 120 (best 150)"},
      {"coins", {{"delta", -25}, {"balance", 75}, {"reason", "upgrade_power"}}, "Coins -25, balance 75"},
      {"alert", {{"title", "Video"}, {"message", "No video ads available at this moment!"}},
       "[Video] No video ads available at this moment!"},
      {"haptic", {{"kind", "heavy"}}, nullptr},
      {"log", {{"text", "aiPowerLevel: 0"}}, nullptr},
      // A field of the wrong type reads as nothing rather than throwing.
      {"slap", {{"by", "player"}, {"hitType", "GOOD"}, {"damage", "x"}, {"hp", nullptr}},
       "You slap: GOOD for 0 (opponent at 0 hp)"},
  };
  for (const Row& r : rows) {
    auto line = NarrateEvent(r.name, r.fields);
    if (r.line) {
      ASSERT_TRUE(line) << r.name;
      EXPECT_EQ(*line, r.line);
    } else {
      EXPECT_FALSE(line) << r.name << " should stay quiet";
    }
  }
}

}  // namespace
}  // namespace app
