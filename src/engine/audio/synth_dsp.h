#pragma once
// Small building blocks for the synthesised clips: a seeded noise source,
// filters, envelopes, a short reverb and the finishing pass (DC removal,
// fades, normalising). Everything is deterministic and allocation-light;
// buffers are plain float vectors at one sample rate.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace pc::synth {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// --- Noise ---

/// xorshift-based generator with its own seed, so a clip sounds the same in
/// every run no matter what the game's random numbers are doing.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  uint32_t NextU32() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  /// Uniform in [0, 1).
  float Uniform() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }
  /// Uniform in [lo, hi).
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
  /// White noise in [-1, 1).
  float White() { return Uniform() * 2.0f - 1.0f; }

 private:
  uint32_t state_;
};

// --- Filters ---

/// RBJ biquad; coefficients can be changed per sample for sweeps.
class Biquad {
 public:
  void SetLowPass(float rate, float freq, float q);
  void SetHighPass(float rate, float freq, float q);
  /// Constant 0 dB peak gain band-pass.
  void SetBandPass(float rate, float freq, float q);
  float Process(float x) {
    float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_; x1_ = x;
    y2_ = y1_; y1_ = y;
    return y;
  }

 private:
  void Set(float b0, float b1, float b2, float a0, float a1, float a2);
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// One-pole low-pass, cheap smoothing for noise colour and rattles.
class OnePole {
 public:
  void SetCutoff(float rate, float freq) { a_ = 1.0f - std::exp(-kTwoPi * freq / rate); }
  float Process(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_ = 1, y_ = 0;
};

// --- Envelopes and oscillators ---

/// Linear attack to 1, then exponential decay with time constant `tau` (s).
inline float AttackDecay(float t, float attack, float tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

/// Smooth 0 -> 1 -> 0 over [0, length] with the peak at `peakAt` (0..1 of length).
inline float Swell(float t, float length, float peakAt) {
  if (t <= 0 || t >= length) return 0;
  float u = t / length;
  float s = u < peakAt ? u / peakAt : (1 - u) / (1 - peakAt);
  return s * s * (3 - 2 * s);
}

/// Band-limited-enough triangle from a phase in cycles (any real number).
inline float Triangle(float phase) {
  float p = phase - std::floor(phase);
  return 4.0f * std::fabs(p - 0.5f) - 1.0f;
}

/// A few odd harmonics: a square with its harsh top rolled off.
inline float SoftSquare(float phase) {
  float w = kTwoPi * phase;
  return std::sin(w) + std::sin(3 * w) / 3.0f + std::sin(5 * w) / 5.0f + std::sin(7 * w) / 7.0f;
}

/// Sawtooth from a handful of harmonics (voices of the crowd).
inline float SoftSaw(float phase, int harmonics) {
  float w = kTwoPi * phase, s = 0;
  for (int k = 1; k <= harmonics; ++k) s += std::sin(k * w) / static_cast<float>(k);
  return s;
}

// --- Effects and finishing ---

/// Adds a short room to `dry` (in place): four combs and two all-passes,
/// `wet` the reverb's level, `decay` its feedback (0..0.95). `dry` should
/// already have room at its end for the tail.
void AddReverb(std::vector<float>& dry, float rate, float wet, float decay, uint32_t seed);

/// The last pass of every clip: remove DC, fade the ends (fadeIn/fadeOut in
/// seconds) so nothing clicks, and scale so that the peak is `peak` (<= 1).
void Finish(std::vector<float>& samples, int channels, float rate, float fadeIn, float fadeOut,
            float peak);

}  // namespace pc::synth
