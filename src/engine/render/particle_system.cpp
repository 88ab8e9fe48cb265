/*
 * Spawns, moves and retires particles on the CPU, and works out their colour and size for drawing.
 * Play rewinds the cycle, then Simulate runs once per LateUpdate: it ages the living, drops the
 * dead, and passes due bursts and the steady rate to Emit. The sorted burst list and the cursor
 * nextBurst_ belong together, so bursts changed while playing need a new Play.
 */
#include <algorithm>
#include <cmath>

#include "platform/rendering.h"

namespace pc {
namespace {

constexpr float kGravity = 9.81f;

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color Sample(const std::vector<ColorKey>& keys, float t) {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      // Two keys at the same time make a hard step; the test avoids dividing by zero.
      float f = span > 1e-6f ? (t - keys[i - 1].time) / span : 1;
      return Color::Lerp(keys[i - 1].color, keys[i].color, f);
    }
  return keys.back().color;
}

}  // namespace

float ParticleSystem::Random01() {
  // xorshift32: cheap, and the same seed gives the same particles in every run.
  if (rng_ == 0) rng_ = def_.seed ? def_.seed : 1;
  // Zero would stay zero through these shifts, hence the non-zero seed above.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
  return float(rng_ >> 8) / float(1u << 24);
}

// Draws a number even when min equals max, so fixing one range leaves the random sequence of the
// others unchanged.
float ParticleSystem::Pick(ParticleSystemDef::Range r) { return r.min + (r.max - r.min) * Random01(); }

void ParticleSystem::OnEnable() {
  if (def_.playOnEnable) Play();
}

void ParticleSystem::LateUpdate() { Simulate(time().deltaTime); }

// Living particles stay, and the random state is not reseeded, so a second Play continues the
// sequence.
void ParticleSystem::Play() {
  std::stable_sort(def_.bursts.begin(), def_.bursts.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  emitting_ = true;
  cycleTime_ = 0;
  emitCarry_ = 0;
  nextBurst_ = 0;
  // Bursts at time 0 go off at once so that Play() then a render shows them.
  while (nextBurst_ < def_.bursts.size() && def_.bursts[nextBurst_].time <= 0) Emit(def_.bursts[nextBurst_++].count);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
}

bool ParticleSystem::IsPlaying() const { return emitting_ || !particles_.empty(); }

// Works whether or not the system is emitting. Particles beyond maxParticles are dropped, not
// postponed.
void ParticleSystem::Emit(int count) {
  const auto& d = def_;
  const bool world = d.space == ParticleSystemDef::Space::World;
  // World particles take the object's transform once, at birth; local ones keep raw coordinates
  // and follow the object through WorldPosition.
  Vec3 origin = world ? transform().Position() : Vec3{};
  Quat rot = world ? transform().Rotation() : Quat{};
  Vec3 scale = world ? transform().LossyScale() : Vec3::One();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < d.maxParticles; ++i) {
    Vec3 pos{}, dir{0, 1, 0};
    auto randomUnit = [&] {
      // Equal slices of height on a sphere have equal area, so an even z gives even directions.
      float z = Random01() * 2 - 1, a = Random01() * 6.2831853f, r = std::sqrt(std::max(0.0f, 1 - z * z));
      return Vec3{r * std::cos(a), z, r * std::sin(a)};
    };
    auto inCone = [&] {
      // Uniform over the spherical cap around +y.
      float cosMax = std::cos(d.coneAngle * math::kDeg2Rad);
      // coneAngle is measured from the axis: at 60 degrees cosMax is 0.5 and y runs from 1 down to
      // 0.5.
      float y = 1 - Random01() * (1 - cosMax), a = Random01() * 6.2831853f, r = std::sqrt(std::max(0.0f, 1 - y * y));
      return Vec3{r * std::cos(a), y, r * std::sin(a)};
    };
    switch (d.shape) {
      case ParticleSystemDef::Shape::Point:
        dir = inCone();
        break;
      case ParticleSystemDef::Shape::Cone: {
        // The square root spreads points evenly by area: a draw of 0.25 lands at half the radius,
        // which encloses a quarter of the disc.
        float a = Random01() * 6.2831853f, r = d.shapeRadius * std::sqrt(Random01());
        pos = {r * std::cos(a), 0, r * std::sin(a)};
        dir = inCone();
        break;
      }
      case ParticleSystemDef::Shape::Sphere:
        dir = randomUnit();
        pos = dir * d.shapeRadius;
        if (!d.outwards) dir = -dir;
        break;
      case ParticleSystemDef::Shape::Box:
        pos = {(Random01() - 0.5f) * d.boxSize.x, (Random01() - 0.5f) * d.boxSize.y, (Random01() - 0.5f) * d.boxSize.z};
        dir = inCone();
        break;
    }
    Particle p;
    p.position = origin + rot * Vec3::Scale(pos, scale);
    p.velocity = rot * dir * Pick(d.startSpeed);
    // CurrentColor and CurrentSize divide by the lifetime, so it must stay above zero.
    p.lifetime = std::max(1e-3f, Pick(d.startLifetime));
    p.size = Pick(d.startSize);
    p.rotation = Pick(d.startRotation);
    p.rotationSpeed = Pick(d.rotationSpeed);
    if (!d.startColors.empty())
      p.color = d.startColors[std::min(d.startColors.size() - 1, size_t(Random01() * d.startColors.size()))];
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  const auto& d = def_;
  // Drag 2 over 0.1 s keeps 0.8 of the speed; the floor at 0 stops a long step from reversing it.
  const float keep = std::max(0.0f, 1 - d.drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= d.gravity * kGravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    p.rotation += p.rotationSpeed * dt;
  }
  // Comes before the emitting check so that particles left after Stop still live out their time.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!emitting_) return;
  float from = cycleTime_;
  cycleTime_ += dt;
  // A burst exactly at cycleTime_ waits for the next step, where it equals `from`, so it fires
  // once.
  while (nextBurst_ < d.bursts.size() && d.bursts[nextBurst_].time < cycleTime_) {
    if (d.bursts[nextBurst_].time >= from) Emit(d.bursts[nextBurst_].count);
    ++nextBurst_;
  }
  // Fractions carry over: a rate of 10 at 0.016 s adds 0.16 a step, so the seventh step reaches
  // 1.12, emits one and keeps 0.12.
  emitCarry_ += d.emissionRate * dt;
  int n = static_cast<int>(emitCarry_);
  emitCarry_ -= float(n);
  Emit(n);
  if (cycleTime_ >= d.duration) {
    if (d.looping && d.duration > 0) {
      // The overshoot starts the next cycle: 2.1 s of a 2 s cycle becomes 0.1, and bursts before
      // 0.1 go off now.
      cycleTime_ = std::fmod(cycleTime_, d.duration);
      nextBurst_ = 0;
      while (nextBurst_ < d.bursts.size() && d.bursts[nextBurst_].time < cycleTime_) Emit(d.bursts[nextBurst_++].count);
    } else {
      emitting_ = false;
    }
  }
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  if (def_.space == ParticleSystemDef::Space::World) return p.position;
  return transform().TransformPoint(p.position);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  return Mul(p.color, Sample(def_.colorOverLife, std::clamp(p.age / p.lifetime, 0.0f, 1.0f)));
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.size * math::Lerp(def_.sizeStart, def_.sizeEnd, t);
}

}  // namespace pc
