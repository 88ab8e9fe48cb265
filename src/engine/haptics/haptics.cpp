#include "platform/haptics.h"

#include "engine/haptics/haptics_null.h"

#include "platform/trace.h"

namespace pc {
namespace {

// Impacts are one buzz, stronger and longer by weight; the notifications are
// short rhythms so they can be told apart from a hit without looking:
// success rises (tap, then a firmer tap), failure is three dull knocks.
// No two buzzes in a row are alike: SDL skips a rumble call that repeats the
// motor values still running, which would swallow a knock.
constexpr Haptics::Pattern kPatterns[] = {
    /* Light   */ {{{.lowMotor = 0, .highMotor = 18000, .durationMs = 25}}},
    /* Medium  */ {{{.lowMotor = 14000, .highMotor = 32000, .durationMs = 40}}},
    /* Heavy   */ {{{.lowMotor = 48000, .highMotor = 48000, .durationMs = 65}}},
    /* Success */ {{{.lowMotor = 0, .highMotor = 26000, .durationMs = 45, .gapAfterMs = 70},
                    {.lowMotor = 20000, .highMotor = 52000, .durationMs = 90}}},
    /* Failure */ {{{.lowMotor = 40000, .highMotor = 12000, .durationMs = 70, .gapAfterMs = 60},
                    {.lowMotor = 44000, .highMotor = 13000, .durationMs = 70, .gapAfterMs = 60},
                    {.lowMotor = 52000, .highMotor = 16000, .durationMs = 120}}},
};

constexpr std::string_view kNames[] = {"light", "medium", "heavy", "success", "failure"};

size_t IndexOf(Haptics::Kind kind) {
  auto i = static_cast<size_t>(kind);
  return i < std::size(kNames) ? i : static_cast<size_t>(Haptics::Kind::Light);
}

}  // namespace

std::string_view Haptics::KindName(Kind kind) { return kNames[IndexOf(kind)]; }

const Haptics::Pattern& Haptics::PatternOf(Kind kind) { return kPatterns[IndexOf(kind)]; }

void Haptics::Pulse(Kind kind) {
  TraceEvent("haptic", [&] { return pc::TraceFields{{"kind", KindName(kind)}}; });
  StartPattern(kind, PatternOf(kind));
}

std::unique_ptr<Haptics> CreateNullHaptics() { return std::make_unique<NullHaptics>(); }

}  // namespace pc
