#pragma once
// The automation trace: one JSON object per line,
//   {"t": game seconds, "rt": real seconds, "frame": n, "ev": NAME, ...fields}
// Events are written only while a trace sink is open (--trace FILE, or a
// script or the narrator watching). The fields are handed over as a function
// that builds them, called only while a trace is open, so emitting without
// one costs a branch and builds no JSON:
//   pc::TraceEvent("slap", [&] { return pc::TraceFields{{"by", by}, {"damage", damage}}; });
// docs/automation.md lists every event.
#include <concepts>
#include <nlohmann/json.hpp>
#include <string_view>

namespace pc {

/// The fields of one event: a JSON object.
using TraceFields = nlohmann::json;

/// True while a trace is being written.
bool TraceEnabled();

namespace detail {
/// Hands a built event to the sink. Use TraceEvent.
void EmitTrace(std::string_view name, TraceFields fields);
}  // namespace detail

/// Emits the event `name` with no fields.
void TraceEvent(std::string_view name);

/// Emits the event `name` with the fields `build()` returns (an object; any
/// other value is wrapped as {"value": ...}). `build` runs only while a trace
/// is open, at most once.
template <class Build>
  requires std::invocable<Build&> && std::convertible_to<std::invoke_result_t<Build&>, TraceFields>
void TraceEvent(std::string_view name, Build&& build) {
  if (TraceEnabled()) detail::EmitTrace(name, build());
}

}  // namespace pc
