#pragma once
// The built-in bot's choice between fights: of the round end screen's and
// the popups' buttons that a tap would reach now, which one it presses. A
// video button is tried at most twice per visit of the round end screen (or
// popup) and dropped once it brought the "Video" notice, so every policy
// ends on a button that moves the game on.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game::bot_buttons {

enum class Policy { DeclineAll, WatchAll, Random };
/// "decline-all", "watch-all", "random"; nullopt for anything else.
std::optional<Policy> PolicyNamed(const std::string& name);

enum class Kind {
  Video,    ///< asks for a rewarded video
  Forward,  ///< moves on without one (decline, claim, the main button)
  Pick,     ///< one of the streak's gift boxes
};
struct Candidate {
  const char* name;
  Kind kind;
};
/// Every button the bot may press between fights, in the order it prefers
/// them within their kind (a popup's before the screen's under it).
const std::vector<Candidate>& Candidates();

/// The in-match screen's upgrades the bot may buy before a fight's first
/// tap: the coin buttons (Forward) and their video twins (Video).
const std::vector<Candidate>& UpgradeCandidates();

/// What the bot remembers of one visit.
struct Visit {
  std::map<std::string, int> videoPresses;  ///< presses of each video button
  std::map<std::string, bool> videoFailed;  ///< it brought the notice
  bool VideoOpen(const std::string& name) const;
};

/// The button to press among `clickable` (names a tap would reach now, in
/// Candidates() order), or nullopt to wait. `roll(n)` gives a uniform whole
/// number in 0..n-1 (the run's seeded random numbers).
template <class Roll>
std::optional<std::string> Choose(Policy policy, const std::vector<Candidate>& clickable, const Visit& visit,
                                  Roll&& roll) {
  std::vector<const Candidate*> videos, forward, picks;
  for (const Candidate& c : clickable) {
    if (c.kind == Kind::Video && visit.VideoOpen(c.name)) videos.push_back(&c);
    if (c.kind == Kind::Forward) forward.push_back(&c);
    if (c.kind == Kind::Pick) picks.push_back(&c);
  }
  auto any = [&](const std::vector<const Candidate*>& from) -> std::optional<std::string> {
    if (from.empty()) return std::nullopt;
    return std::string(from[static_cast<size_t>(roll(static_cast<int32_t>(from.size())))]->name);
  };
  // A box to open comes before anything else on its screen.
  if (!picks.empty()) return any(picks);
  switch (policy) {
    case Policy::WatchAll:
      if (!videos.empty()) return std::string(videos.front()->name);
      break;
    case Policy::Random: {
      std::vector<const Candidate*> all = videos;
      all.insert(all.end(), forward.begin(), forward.end());
      return any(all);
    }
    case Policy::DeclineAll: break;
  }
  if (!forward.empty()) return std::string(forward.front()->name);
  return std::nullopt;
}

}  // namespace game::bot_buttons
