#pragma once
// The automation trace: one JSON object per line,
//   {"t": game seconds, "rt": real seconds, "frame": n, "ev": NAME, ...fields}
// Events are written only while a trace sink is open (--trace FILE); emitting
// without one costs a branch. docs/automation.md lists every event.
#include <nlohmann/json.hpp>
#include <string_view>

namespace pc {

/// Emits the event `name` with `fields` (an object; may be empty).
void TraceEvent(std::string_view name, nlohmann::json fields = nlohmann::json::object());

/// True while a trace is being written; lets callers skip building fields.
bool TraceEnabled();

}  // namespace pc
