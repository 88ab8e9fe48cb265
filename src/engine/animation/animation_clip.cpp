// Keyframed clips: building them in code and sampling them.
#include <algorithm>
#include <cmath>

#include "platform/animation.h"

namespace pc {

namespace {

// Keeps each track's keys and the clip's events sorted by time, in whatever order the calls add
// them, and turns a time into a pose value from the keys around it. InsertKey and Event maintain
// that order; Locate, Length and the samplers rely on it without checking. A key at a time already
// in use replaces the old one, while events at equal times are all kept.
template <class Key>
void InsertKey(std::vector<Key>& keys, Key key) {
  auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                             [](const Key& k, float t) { return k.time < t; });
  if (it != keys.end() && it->time == key.time) *it = key;
  else keys.insert(it, key);
}

/// Segment of `keys` around t: index i with keys[i].time <= t < keys[i+1].time, and u in 0..1.
template <class Key>
bool Locate(const std::vector<Key>& keys, float t, size_t& i, float& u) {
  if (keys.empty()) return false;
  if (keys.size() == 1 || t <= keys.front().time) {
    i = 0;
    u = 0;
    return true;
  }
  if (t >= keys.back().time) {
    i = keys.size() - 1;
    u = 0;
    return true;
  }
  // The guards above leave t strictly between the first and last key, so the result is neither
  // begin() nor end(). Keys at 0, 1 and 3 with t = 1.5 give index 2, so i = 1 and u = 0.5 / 2 =
  // 0.25.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  i = static_cast<size_t>(it - keys.begin()) - 1;
  float span = keys[i + 1].time - keys[i].time;
  u = span > 0 ? (t - keys[i].time) / span : 0;
  return true;
}

// u's powers are worked out once per key, not once per component.
struct CatmullRom {
  float u, u2, u3;
  explicit CatmullRom(float t) : u(t), u2(t * t), u3(t * t * t) {}
  float operator()(float p0, float p1, float p2, float p3) const {
    // Passes through p1 at u = 0 and p2 at u = 1, but can overshoot in between: 0, 1, 1, 0 gives
    // 1.125 at u = 0.5.
    return 0.5f * (2 * p1 + (-p0 + p2) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u2 + (-p0 + 3 * p1 - 3 * p2 + p3) * u3);
  }
};

Quat SameHemisphere(Quat q, const Quat& ref) {
  // q and -q are the same rotation, but blending components of opposite sign would go the long way
  // round.
  return Quat::Dot(q, ref) < 0 ? Quat{-q.x, -q.y, -q.z, -q.w} : q;
}

}  // namespace

float AnimationClip::Length() const {
  float l = length;
  if (l <= 0) {
    for (const auto& t : tracks) {
      if (!t.rotations.empty()) l = std::max(l, t.rotations.back().time);
      if (!t.positions.empty()) l = std::max(l, t.positions.back().time);
    }
    for (const auto& e : events) l = std::max(l, e.time);
  }
  // The floor keeps an empty clip from giving 0 to callers that divide by the length.
  return std::max(l, 0.001f);
}

static BoneTrack& TrackFor(std::vector<BoneTrack>& tracks, std::string_view bone) {
  for (auto& t : tracks)
    if (t.bone == bone) return t;
  // May move the whole vector, so a returned reference holds only until the next new bone is
  // added.
  tracks.push_back({std::string(bone), {}, {}});
  return tracks.back();
}

AnimationClip& AnimationClip::Rotate(std::string_view bone, float time, Vec3 eulerDegrees) {
  return Rotate(bone, time, Quat::Euler(eulerDegrees));
}

AnimationClip& AnimationClip::Rotate(std::string_view bone, float time, Quat rotation) {
  InsertKey(TrackFor(tracks, bone).rotations, RotationKey{time, rotation.Normalized()});
  return *this;
}

AnimationClip& AnimationClip::Move(std::string_view bone, float time, Vec3 localPosition) {
  InsertKey(TrackFor(tracks, bone).positions, PositionKey{time, localPosition});
  return *this;
}

AnimationClip& AnimationClip::Event(float time, std::string function) {
  AnimationEvent e;
  e.time = time;
  e.function = std::move(function);
  // upper_bound puts an event after others at the same time, so they stay in the order added; the
  // JSON loader relies on this to find the event it just added.
  auto it = std::upper_bound(events.begin(), events.end(), time,
                             [](float t, const AnimationEvent& ev) { return t < ev.time; });
  events.insert(it, std::move(e));
  return *this;
}

const BoneTrack* AnimationClip::Track(std::string_view bone) const {
  for (const auto& t : tracks)
    if (t.bone == bone) return &t;
  return nullptr;
}

bool AnimationClip::SampleRotation(const BoneTrack& track, float time, Quat& out) const {
  const auto& k = track.rotations;
  size_t i;
  float u;
  // Without rotation keys out is left untouched, which lets the animator preset it to the rest
  // pose.
  if (!Locate(k, time, i, u)) return false;
  if (u <= 0 || i + 1 >= k.size() || interpolation == Interpolation::Step) {
    out = k[i].value;
    return true;
  }
  const Quat& a = k[i].value;
  Quat b = SameHemisphere(k[i + 1].value, a);
  if (interpolation == Interpolation::Linear) {
    out = Quat::Slerp(a, b, u);
    return true;
  }
  Quat p0 = i > 0 ? SameHemisphere(k[i - 1].value, a) : a;
  // Compared with b, not a, because b may itself have been flipped. At either end of the track the
  // missing neighbour is replaced by the nearest key.
  Quat p3 = i + 2 < k.size() ? SameHemisphere(k[i + 2].value, b) : b;
  const CatmullRom spline(u);
  out = Quat{spline(p0.x, a.x, b.x, p3.x), spline(p0.y, a.y, b.y, p3.y), spline(p0.z, a.z, b.z, p3.z),
             spline(p0.w, a.w, b.w, p3.w)}
            .Normalized();
  return true;
}

bool AnimationClip::SamplePosition(const BoneTrack& track, float time, Vec3& out) const {
  const auto& k = track.positions;
  size_t i;
  float u;
  if (!Locate(k, time, i, u)) return false;
  if (u <= 0 || i + 1 >= k.size() || interpolation == Interpolation::Step) {
    out = k[i].value;
    return true;
  }
  Vec3 a = k[i].value, b = k[i + 1].value;
  if (interpolation == Interpolation::Linear) {
    out = Vec3::Lerp(a, b, u);
    return true;
  }
  Vec3 p0 = i > 0 ? k[i - 1].value : a;
  Vec3 p3 = i + 2 < k.size() ? k[i + 2].value : b;
  const CatmullRom spline(u);
  out = {spline(p0.x, a.x, b.x, p3.x), spline(p0.y, a.y, b.y, p3.y), spline(p0.z, a.z, b.z, p3.z)};
  return true;
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace pc
