#include "engine/core/clocks.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace pc {

double SecondsSinceLaunch() {
  std::ifstream in("/proc/self/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  // The command's name (field 2) is in parentheses and may hold anything;
  // the start time is field 22, the 20th after the last ')'.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 1));
  std::string field;
  for (int i = 0; i < 20 && rest >> field; ++i) {}
  if (!rest) return 0;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
  char* end = nullptr;
  const unsigned long long ticks = std::strtoull(field.c_str(), &end, 10);
  if (end == field.c_str() || *end != '\0') return 0;
  const double since = double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - double(ticks) / double(ticksPerSecond);
  return since > 0 ? since : 0;
}

double SystemUtcClock::NowSeconds() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

SeededRandom::SeededRandom(uint64_t seed) { Reseed(seed); }

void SeededRandom::Reseed(uint64_t seed) {
  // The reference seeding (pcg32_srandom_r) on stream 54, so a seed's
  // sequence can be checked against the generator's published outputs.
  seed_ = seed;
  state_ = 0;
  inc_ = (54ULL << 1u) | 1u;
  NextU32();
  state_ += seed;
  NextU32();
}

uint32_t SeededRandom::NextU32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

float SeededRandom::Value() {
  // 24 bits fit a float exactly; dividing by 2^24 - 1 makes 1 reachable.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

int32_t SeededRandom::RangeInt(int32_t lo, int32_t hiExclusive) {
  if (hiExclusive <= lo) return lo;
  auto range = static_cast<uint32_t>(static_cast<int64_t>(hiExclusive) - lo);
  // Reject the few values that would favour the low end.
  uint32_t threshold = (0u - range) % range;
  for (;;) {
    uint32_t r = NextU32();
    if (r >= threshold) return static_cast<int32_t>(static_cast<int64_t>(lo) + r % range);
  }
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    Vec2 p{Range(-1, 1), Range(-1, 1)};
    if (p.x * p.x + p.y * p.y <= 1) return p;
  }
}

}  // namespace pc
