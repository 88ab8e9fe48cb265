#pragma once
// Engine side of the log and the trace: the app decides where lines go.
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

namespace pc {

/// Receives every trace event; the app stamps time and frame and writes the line.
using TraceSink = std::function<void(std::string_view name, const nlohmann::json& fields)>;

/// Installs the one trace sink (replacing any earlier one). TraceEnabled() is
/// true while a sink is set. Main thread only.
void SetTraceSink(TraceSink sink);
/// Removes the trace sink; events are dropped from then on.
void ClearTraceSink();

/// Removes every log sink (tests and shutdown).
void ClearLogSinks();

}  // namespace pc
