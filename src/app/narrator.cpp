/*
 * Maps an event name and its JSON fields to one line of text in a single chain of branches, with
 * no state kept between calls. Fields are read mostly through Str and Int, which turn a missing
 * one into an empty string or 0. Branches that write text run on to the shared return at the end,
 * while events and variants with nothing to tell return nullopt on the spot.
 */
#include "app/narrator.h"

#include <sstream>

namespace app {
namespace {

// A value that is not a string comes back as its JSON text: true gives "true" and 3 gives "3".
// Tests such as Str(f, "won") == "true" rely on this and accept a boolean or a string.
std::string Str(const nlohmann::json& f, const char* key) {
  auto it = f.find(key);
  if (it == f.end()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

long long Int(const nlohmann::json& f, const char* key) {
  auto it = f.find(key);
  // Fractions are cut toward zero, so 12.9 gives 12. A number held in a string, such as "12",
  // counts as 0.
  return (it != f.end() && it->is_number()) ? it->get<long long>() : 0;
}

/// A grade as a player calls it: "a perfect slap", "a power slap", "the one-slap".
std::string SlapName(const std::string& grade) {
  if (grade == "PERFECT") return "a perfect slap";
  if (grade == "GREAT") return "a great slap";
  if (grade == "GOOD") return "a good slap";
  if (grade == "POWER_SLAP") return "a power slap";
  if (grade == "ONE_SLAP") return "the one-slap";
  // An unknown or missing grade still has to fit the sentence built around it.
  return "a slap";
}

std::string ScreenTitle(const std::string& screen) {
  if (screen == "SPLASH_PANEL") return "splash";
  if (screen == "HOME_PANEL") return "home screen";
  if (screen == "GAME_PLAY_PANEL") return "the duel";
  if (screen == "LEVEL_COMPLETE_PANEL") return "round end";
  // A screen without a title here appears under its raw name.
  return screen;
}

}  // namespace

std::optional<std::string> NarrateEvent(std::string_view name, const nlohmann::json& f) {
  std::ostringstream out;
  if (name == "screen") {
    out << "-- " << ScreenTitle(Str(f, "name")) << " --";
  } else if (name == "grade") {
    // The player's miss never lands, so it is told when it is graded.
    if (Str(f, "hitType") != "NONE") return std::nullopt;
    out << "You miss!";
  } else if (name == "slap") {
    const bool player = Str(f, "by") == "player";
    const std::string grade = Str(f, "hitType");
    if (grade == "NONE") {
      out << (player ? "You miss!" : "The opponent misses!");
    } else {
      // The hp belongs to the side that was hit, hence the swapped names: by "player", GREAT,
      // damage 30 and hp 70 give "You land a great slap for 30 (opponent at 70 hp)".
      out << (player ? "You land " : "The opponent lands ") << SlapName(grade) << " for " << Int(f, "damage")
          << " (" << (player ? "opponent" : "you") << " at " << Int(f, "hp") << " hp)";
    }
  } else if (name == "ko") {
    if (Str(f, "who") == "opponent") {
      // The + binds tighter than <<, so a completedLevel of 4 prints as round 5.
      out << "KNOCK-OUT! Round " << Int(f, "completedLevel") + 1 << " won"
          << (Str(f, "result") == "CHAMPIONSHIP" ? ": CHAMPION!" : ".");
    } else {
      out << "You are knocked out.";
    }
  } else if (name == "distance") {
    out << "Thrown " << Int(f, "value") << " (best " << Int(f, "best") << ")";
    auto it = f.find("newBest");
    if (it != f.end() && it->is_boolean() && it->get<bool>()) out << " - new best!";
  } else if (name == "coins") {
    const long long delta = Int(f, "delta");
    // A negative number brings its own sign, so the plus is added by hand for the rest: 50 prints
    // as +50, 0 as +0 and -20 as -20.
    out << "Coins " << (delta >= 0 ? "+" : "") << delta << ", balance " << Int(f, "balance");
  } else if (name == "upgrade") {
    out << "Upgrade: " << Str(f, "upgrade") << " to level " << Int(f, "level") << " (" << Str(f, "by") << ")";
  } else if (name == "alert") {
    out << "[" << Str(f, "title") << "] " << Str(f, "message");
  } else if (name == "ad") {
    // What the player sees of the ads: one showing, and how a video ended.
    const std::string event = Str(f, "event"), format = Str(f, "format");
    if (event == "shown") {
      out << (format == "rewarded" ? "[Ad] A video plays" : "[Ad] A full-screen ad shows");
    } else if (event == "hidden" && format == "rewarded") {
      auto it = f.find("paid");
      // Unlike the tests made through Str, this needs a real JSON boolean. A missing field or the
      // string "true" reads as closed early.
      const bool paid = it != f.end() && it->is_boolean() && it->get<bool>();
      out << (paid ? "[Ad] The video ends: reward earned" : "[Ad] The video is closed early: no reward");
    } else {
      return std::nullopt;
    }
  } else if (name == "popup" && Str(f, "event") == "open") {
    // Popup events other than "open" do not enter this branch and end as nullopt in the last else.
    const std::string popup = Str(f, "name");
    if (popup == "summary") {
      out << (Str(f, "won") == "true" ? "Championship summary: " : "Loser's summary: ") << Int(f, "total")
          << " coins (x" << Int(f, "multiplier") << " for a video)";
    } else if (popup == "coins_reward") {
      // Reopened after the gift boxes: told once, when it first opens.
      if (f.find("total") == f.end()) return std::nullopt;
      out << Str(f, "title") << ": " << Int(f, "total") << " coins (x" << Int(f, "multiplier") << " for a video)";
    } else if (popup == "offline_coins") {
      out << "Welcome back: " << Int(f, "coins") << " coins earned while away";
    } else if (popup == "continue") {
      out << "Continue? (a video, 5 seconds to decide)";
    } else if (popup == "round_end") {
      out << "Next: " << Str(f, "label");
    } else {
      return std::nullopt;
    }
  } else if (name == "gift") {
    const std::string event = Str(f, "event");
    if (event == "progress") {
      out << "Gift " << Int(f, "percent") << "% full";
    } else if (event == "declined") {
      out << "Gift declined (" << Int(f, "percent") << "% kept)";
    } else if (event == "unlocked") {
      out << "New fighter unlocked!";
    } else {
      return std::nullopt;
    }
  } else if (name == "streak") {
    const std::string event = Str(f, "event");
    // The streak is counted in every mode but shown in one: told where its boxes come.
    if (event == "process" && Str(f, "boxes") == "true") {
      out << "Gift boxes: pick one!";
    } else if (event == "open") {
      // The number goes through std::to_string so that both arms of the choice are strings. The
      // coins field is not read for a CHARACTER gift.
      out << "The box holds " << (Str(f, "gift") == "CHARACTER" ? "a fighter" : std::to_string(Int(f, "coins")) + " coins");
    } else if (event == "reset") {
      out << "The win streak is over";
    } else {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  return out.str();
}

}  // namespace app
