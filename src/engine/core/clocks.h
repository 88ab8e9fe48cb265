#pragma once
// UTC clocks and the seeded random generator behind clock.h.
#include <cstdint>

#include "platform/clock.h"

namespace pc {

/// Real seconds since this process was launched, as the kernel tells it
/// (/proc/self/stat, in its clock ticks: 10 ms steps); 0 where it cannot be read.
double SecondsSinceLaunch();

/// The machine's wall clock. Desktop only; headless runs use ManualUtcClock.
class SystemUtcClock final : public UtcClock {
 public:
  double NowSeconds() const override;
};

/// A clock that moves only when told: headless runs advance it with the frame
/// loop's real time, tests set it outright.
class ManualUtcClock final : public UtcClock {
 public:
  /// Starts at `seconds` since 1970 (default 2024-01-01 00:00 UTC).
  explicit ManualUtcClock(double seconds = 1704067200.0) : now_(seconds) {}
  double NowSeconds() const override { return now_; }
  void Set(double seconds) { now_ = seconds; }
  /// Moves forward (or back, with a negative value) by `seconds`.
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_;
};

/// PCG32 (O'Neill's permuted congruential generator): small, fast, and the
/// same sequence for a seed on every machine and compiler, which the std
/// distributions do not promise.
class SeededRandom final : public Random {
 public:
  explicit SeededRandom(uint64_t seed = 0x853c49e6748fea9bULL);
  /// Restarts the sequence of `seed`.
  void Reseed(uint64_t seed);
  uint64_t Seed() const { return seed_; }

  /// Uniform in [0, 1], both ends reachable (24-bit steps).
  float Value() override;
  /// Uniform in [lo, hiExclusive), without modulo bias; lo when empty.
  int32_t RangeInt(int32_t lo, int32_t hiExclusive) override;
  /// The raw next 32 bits.
  uint32_t NextU32();

 private:
  uint64_t seed_ = 0;
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace pc
