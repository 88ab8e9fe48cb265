#pragma once
// The UTC clock and random numbers, as services. The desktop uses the system
// clock and a random seed; headless runs and tests inject a settable clock and
// a seed, so the same seed gives the same game. Nothing in the game reads the
// wall clock or rand() directly.
#include <cstdint>

#include "platform/math.h"

namespace pc {

class UtcClock {
 public:
  virtual ~UtcClock() = default;
  /// Seconds since 1970-01-01 00:00 UTC.
  virtual double NowSeconds() const = 0;
  double NowMinutes() const { return NowSeconds() / 60.0; }
};

/// Uniform random numbers from one seeded generator.
class Random {
 public:
  virtual ~Random() = default;
  /// Uniform in [0, 1].
  virtual float Value() = 0;
  /// Uniform float in [lo, hi], both ends included.
  float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
  /// Uniform integer in [lo, hiExclusive); lo when the range is empty.
  virtual int32_t RangeInt(int32_t lo, int32_t hiExclusive) = 0;
  /// Uniform point inside the unit circle.
  Vec2 InsideUnitCircle();
};

}  // namespace pc
