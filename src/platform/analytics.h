#pragma once
// Analytics: where the game's events go. The game's wrappers (progress,
// social, marketing, attribution) each hand their events to one named sink;
// what lies behind a sink is the engine's business. The local implementation
// appends JSON lines per sink to the state folder and emits the "analytics"
// trace event.
#include <nlohmann/json.hpp>
#include <string_view>

namespace pc {

class Analytics {
 public:
  virtual ~Analytics() = default;

  /// Delivers one event. `sink` names the service ("progress", "social",
  /// "marketing", "attribution"); `name` is the event's name as the game
  /// spells it; `params` is an object (may be empty). Never throws; a sink
  /// that cannot deliver logs one line and drops the event.
  virtual void LogEvent(std::string_view sink, std::string_view name,
                        const nlohmann::json& params = nlohmann::json::object()) = 0;
};

}  // namespace pc
