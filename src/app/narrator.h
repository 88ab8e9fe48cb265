#pragma once
// Turns trace events into lines a person can follow, for the headless game
// played in a terminal (`--narrate`): who slapped, how hard, who went down,
// how far they flew.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace app {

/// The line for one trace event, or nullopt for events nobody watching cares about.
std::optional<std::string> NarrateEvent(std::string_view name, const nlohmann::json& fields);

}  // namespace app
