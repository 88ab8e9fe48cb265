#pragma once
// A fingerprint of where bodies ended up, for tests that demand two runs of
// the same scene agree bit for bit.
#include <cstdint>
#include <cstring>

#include "platform/scene.h"

namespace pc::testing {

/// FNV-1a over the exact bits of a world position and rotation; start from
/// kPoseHashSeed and fold each transform in turn.
inline constexpr uint64_t kPoseHashSeed = 1469598103934665603ull;

inline uint64_t HashPose(uint64_t hash, const Transform& t) {
  Vec3 p = t.Position();
  Quat q = t.Rotation();
  float v[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
  unsigned char bytes[sizeof v];
  std::memcpy(bytes, v, sizeof v);
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

}  // namespace pc::testing
