#pragma once
// Analytics: where the game's events go. The game's wrappers (progress,
// social, marketing, attribution) each hand their events to one named sink;
// what lies behind a sink is the engine's business. The local implementation
// appends JSON lines per sink to the state folder and emits the "analytics"
// trace event.
//
// Rules of use:
// - One Analytics per run, shared through Services::analytics. Main thread only.
// - A sink may be started with its options (the attribution service's app
//   token, environment...). Events need no start: a sink takes them whether
//   or not it has started, and nothing is queued or held back.
// - Tokens are per-build values: a sink keeps them and never writes or logs them.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pc {

/// How a sink is started.
struct SinkStart {
  std::string token;                                 ///< the service's app token; never written out
  nlohmann::json options = nlohmann::json::object();  ///< environment, log level...; written to the sink
};

class Analytics {
 public:
  virtual ~Analytics() = default;

  /// Delivers one event. `sink` names the service ("progress", "social",
  /// "marketing", "attribution"); `name` is the event's name as the game
  /// spells it; `params` is an object (may be empty). Never throws; a sink
  /// that cannot deliver logs one line and drops the event.
  virtual void LogEvent(std::string_view sink, std::string_view name,
                        const nlohmann::json& params = nlohmann::json::object()) = 0;

  /// Starts `sink`; `done(ok)` (may be empty) runs when it has started or
  /// failed to. Starting a started sink answers ok again.
  virtual void Start(std::string_view /*sink*/, const SinkStart& /*start*/, std::function<void(bool ok)> done) {
    if (done) done(true);
  }
  /// Whether `sink` has started.
  virtual bool IsStarted(std::string_view /*sink*/) const { return true; }
  /// The data-erasure request ("forget this device"): the sink drops what it
  /// holds of this device and reports the request.
  virtual void ForgetDevice(std::string_view sink) { LogEvent(sink, "forget_device"); }
};

}  // namespace pc
