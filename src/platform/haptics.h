#pragma once
// Haptic feedback: short pulses of a few named kinds.
//
// Rules of use:
// - One Haptics per run, shared through Services::haptics; it joins the frame
//   loop as a System (register it with World::AddSystem) so that patterns of
//   more than one buzz play out over the following frames.
// - Every pulse is reported to the trace as a "haptic" event {"kind": "heavy"}
//   whether or not anything can vibrate. Whether the player wants haptics at
//   all is the game's call, not the engine's.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>  // scene.h uses std::exchange

#include "platform/scene.h"

namespace pc {

class Haptics : public System {
 public:
  /// Impacts of three strengths, and the success / failure notifications.
  enum class Kind { Light = 0, Medium = 1, Heavy = 2, Success = 3, Failure = 4 };

  /// One buzz of a controller's rumble motors.
  struct Buzz {
    uint16_t lowMotor = 0;   ///< 0..65535, the heavy (left) motor
    uint16_t highMotor = 0;  ///< 0..65535, the light (right) motor
    uint32_t durationMs = 0;
    uint32_t gapAfterMs = 0; ///< pause before the next buzz of the pattern
  };
  /// What a kind feels like: up to three buzzes, unused ones have durationMs 0.
  using Pattern = std::array<Buzz, 3>;

  /// "light", "medium", "heavy", "success", "failure"; the trace's names.
  static std::string_view KindName(Kind kind);
  /// The rumble pattern of a kind; the same on every device that can rumble.
  static const Pattern& PatternOf(Kind kind);

  /// Sends one pulse of `kind` and reports "haptic" {"kind": KindName(kind)}.
  void Pulse(Kind kind);
  /// "sdl_controller" or "null"; for logs.
  virtual std::string_view BackendName() const = 0;

 protected:
  virtual void StartPattern(Kind kind, const Pattern& pattern) = 0;
  /// For haptics that hand their pulses on to another.
  static void StartPatternOn(Haptics& haptics, Kind kind, const Pattern& pattern) {
    haptics.StartPattern(kind, pattern);
  }
};

/// Rumble on the first connected game controller (SDL); with none connected,
/// pulses are only reported. SDL's controller subsystem starts at the frame
/// after the first (the first picture does not wait on it); until then, and
/// for good when it cannot start (said in one log line), pulses are only
/// reported. Never fails.
std::unique_ptr<Haptics> CreateDesktopHaptics();
/// Trace-only haptics for headless runs and tests.
std::unique_ptr<Haptics> CreateNullHaptics();

}  // namespace pc
