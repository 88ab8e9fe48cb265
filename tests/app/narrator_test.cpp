// What a person watching the headless game reads for each trace event.
#include <gtest/gtest.h>

#include "app/narrator.h"

namespace app {
namespace {

// NarrateEvent gets an event's name and its JSON fields and returns a sentence, or an empty result
// when the event is not told. The table fixes both the wording and the silence, since some names
// are told only for certain fields: an ad for shown and hidden but not for load, a popup's opening
// only when it carries a total.
TEST(Narrator, LinesForTheMatchEventsAndNothingForTheRest) {
  using nlohmann::json;
  struct Row {
    const char* name;
    // Handed over as it stands; a row may leave fields out or give them the wrong type.
    json fields;
    const char* line;  // nullptr: not narrated
  };
  // hp is what the one who was hit has left, so it is the opponent's when by is player and yours
  // otherwise. completedLevel counts from zero: 2 is told as round 3. A negative delta keeps its
  // minus, as in Coins -25. In the last row damage "x" and hp null both read as 0.
  const Row rows[] = {
      {"screen", {{"name", "HOME_PANEL"}}, "-- home screen --"},
      {"slap", {{"by", "player"}, {"hitType", "GREAT"}, {"damage", 22}, {"hp", 15}},
       "You land a great slap for 22 (opponent at 15 hp)"},
      {"slap", {{"by", "opponent"}, {"hitType", "PERFECT"}, {"damage", 12}, {"hp", 88}},
       "The opponent lands a perfect slap for 12 (you at 88 hp)"},
      {"slap", {{"by", "player"}, {"hitType", "GOOD"}, {"damage", 10}, {"hp", 90}},
       "You land a good slap for 10 (opponent at 90 hp)"},
      {"slap", {{"by", "player"}, {"hitType", "POWER_SLAP"}, {"damage", 80}, {"hp", 20}},
       "You land a power slap for 80 (opponent at 20 hp)"},
      {"slap", {{"by", "player"}, {"hitType", "ONE_SLAP"}, {"damage", 100}, {"hp", 0}},
       "You land the one-slap for 100 (opponent at 0 hp)"},
      {"slap", {{"by", "opponent"}, {"hitType", "NONE"}, {"damage", 0}, {"hp", 88}}, "The opponent misses!"},
      // The player's miss never lands: it is told from the grade.
      {"grade", {{"hitType", "NONE"}, {"hitForce", "LOW"}, {"d", -1}, {"slowMotion", false}}, "You miss!"},
      {"grade", {{"hitType", "PERFECT"}, {"hitForce", "HIGH"}, {"d", 3}, {"slowMotion", true}}, nullptr},
      {"ko", {{"who", "opponent"}, {"completedLevel", 2}, {"result", "CHAMPIONSHIP"}},
       "KNOCK-OUT! Round 3 won: CHAMPION!"},
      {"ko", {{"who", "player"}, {"completedLevel", 0}, {"result", "FAILED"}}, "You are knocked out."},
      {"distance", {{"value", 51}, {"best", 51}, {"newBest", true}}, "Thrown 51 (best 51) - new best!"},
      {"distance", {{"value", 120}, {"best", 150}, {"newBest", false}}, "Thrown 120 (best 150)"},
      {"coins", {{"delta", -25}, {"balance", 75}, {"reason", "upgrade_power"}}, "Coins -25, balance 75"},
      {"alert", {{"title", "Video"}, {"message", "No video ads available at this moment!"}},
       "[Video] No video ads available at this moment!"},
      {"ad", {{"event", "shown"}, {"format", "rewarded"}}, "[Ad] A video plays"},
      {"ad", {{"event", "hidden"}, {"format", "rewarded"}, {"paid", false}}, "[Ad] The video is closed early: no reward"},
      {"ad", {{"event", "load"}, {"format", "rewarded"}}, nullptr},
      {"popup", {{"name", "summary"}, {"event", "open"}, {"won", true}, {"total", 230}, {"multiplier", 3}},
       "Championship summary: 230 coins (x3 for a video)"},
      {"popup", {{"name", "coins_reward"}, {"event", "open"}, {"title", "LEVEL 4"}, {"total", 70}, {"multiplier", 6}},
       "LEVEL 4: 70 coins (x6 for a video)"},
      {"popup", {{"name", "coins_reward"}, {"event", "open"}}, nullptr},
      {"popup", {{"name", "summary"}, {"event", "close"}}, nullptr},
      {"popup", {{"name", "settings"}}, nullptr},
      {"gift", {{"event", "declined"}, {"percent", 40}}, "Gift declined (40% kept)"},
      {"streak", {{"event", "open"}, {"gift", "BIG_COINS"}, {"coins", 500}}, "The box holds 500 coins"},
      {"streak", {{"event", "process"}, {"boxes", false}, {"streak", 3}}, nullptr},
      {"haptic", {{"kind", "heavy"}}, nullptr},
      {"log", {{"text", "aiPowerLevel: 0"}}, nullptr},
      // A field of the wrong type reads as nothing rather than throwing.
      {"slap", {{"by", "player"}, {"hitType", "GOOD"}, {"damage", "x"}, {"hp", nullptr}},
       "You land a good slap for 0 (opponent at 0 hp)"},
  };
  for (const Row& r : rows) {
    auto line = NarrateEvent(r.name, r.fields);
    if (r.line) {
      // Stops the test at the first missing line, because the next check dereferences the result.
      ASSERT_TRUE(line) << r.name;
      EXPECT_EQ(*line, r.line);
    } else {
      // A line where none is expected is a failure too: it would put noise such as haptics or log
      // texts in front of the reader.
      EXPECT_FALSE(line) << r.name << " should stay quiet";
    }
  }
}

}  // namespace
}  // namespace app
