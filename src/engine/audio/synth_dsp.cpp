#include "engine/audio/synth_dsp.h"

#include <algorithm>

namespace pc::synth {

void Biquad::Set(float b0, float b1, float b2, float a0, float a1, float a2) {
  b0_ = b0 / a0; b1_ = b1 / a0; b2_ = b2 / a0;
  a1_ = a1 / a0; a2_ = a2 / a0;
}

void Biquad::SetLowPass(float rate, float freq, float q) {
  float w = kTwoPi * std::clamp(freq, 10.0f, rate * 0.45f) / rate;
  float c = std::cos(w), alpha = std::sin(w) / (2 * q);
  Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetHighPass(float rate, float freq, float q) {
  float w = kTwoPi * std::clamp(freq, 10.0f, rate * 0.45f) / rate;
  float c = std::cos(w), alpha = std::sin(w) / (2 * q);
  Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetBandPass(float rate, float freq, float q) {
  float w = kTwoPi * std::clamp(freq, 10.0f, rate * 0.45f) / rate;
  float c = std::cos(w), alpha = std::sin(w) / (2 * q);
  Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

namespace {

struct Comb {
  std::vector<float> line;
  size_t pos = 0;
  float damp = 0.3f, store = 0;
  float Process(float x, float feedback) {
    float y = line[pos];
    store = y * (1 - damp) + store * damp;  // darker with every echo, like a real room
    line[pos] = x + store * feedback;
    pos = (pos + 1) % line.size();
    return y;
  }
};

struct AllPass {
  std::vector<float> line;
  size_t pos = 0;
  float Process(float x) {
    float b = line[pos];
    float y = b - x;
    line[pos] = x + b * 0.5f;
    pos = (pos + 1) % line.size();
    return y;
  }
};

}  // namespace

void AddReverb(std::vector<float>& dry, float rate, float wet, float decay, uint32_t seed) {
  // Delay lengths (at 44.1 kHz) of a small, bright room, nudged per clip so
  // two reverberated clips do not ring alike.
  static constexpr int kCombs[] = {1116, 1188, 1277, 1356};
  static constexpr int kAllPasses[] = {556, 441};
  Noise jitter(seed);
  float scale = rate / 44100.0f;
  std::vector<Comb> combs;
  for (int n : kCombs)
    combs.push_back({std::vector<float>(static_cast<size_t>((n + jitter.Range(0, 40)) * scale), 0.0f)});
  std::vector<AllPass> passes;
  for (int n : kAllPasses) passes.push_back({std::vector<float>(static_cast<size_t>(n * scale), 0.0f)});

  float feedback = std::clamp(decay, 0.0f, 0.95f);
  for (float& s : dry) {
    float in = s * 0.25f, acc = 0;
    for (auto& c : combs) acc += c.Process(in, feedback);
    for (auto& p : passes) acc = p.Process(acc);
    s += wet * acc;
  }
}

void Finish(std::vector<float>& samples, int channels, float rate, float fadeIn, float fadeOut,
            float peak) {
  const size_t frames = samples.size() / channels;
  if (frames == 0) return;

  // DC blocker (about 10 Hz), then the mean that is left: thumps and
  // one-sided noise bursts would otherwise leave the speaker cone off centre.
  float r = 1.0f - kTwoPi * 10.0f / rate;
  for (int ch = 0; ch < channels; ++ch) {
    float x1 = 0, y1 = 0;
    for (size_t i = 0; i < frames; ++i) {
      float& s = samples[i * channels + ch];
      float y = s - x1 + r * y1;
      x1 = s;
      y1 = y;
      s = y;
    }
  }

  auto fade = [&](size_t i) {
    float t = static_cast<float>(i) / rate;
    float tEnd = static_cast<float>(frames - 1 - i) / rate;
    float g = 1;
    if (fadeIn > 0 && t < fadeIn) g *= std::sin(0.5f * std::numbers::pi_v<float> * t / fadeIn);
    if (fadeOut > 0 && tEnd < fadeOut) g *= std::sin(0.5f * std::numbers::pi_v<float> * tEnd / fadeOut);
    return g;
  };
  // Fade, then take out the mean that is left in the shape of the fade
  // itself: the ends stay exactly at zero and the whole averages to zero.
  std::vector<float> gains(frames);
  double gainSum = 0;
  for (size_t i = 0; i < frames; ++i) gainSum += gains[i] = fade(i);
  for (int ch = 0; ch < channels; ++ch) {
    double sum = 0;
    for (size_t i = 0; i < frames; ++i) sum += samples[i * channels + ch] *= gains[i];
    float mean = gainSum > 0 ? static_cast<float>(sum / gainSum) : 0.0f;
    for (size_t i = 0; i < frames; ++i) samples[i * channels + ch] -= mean * gains[i];
  }

  float maxAbs = 0;
  for (float s : samples) maxAbs = std::max(maxAbs, std::fabs(s));
  if (maxAbs > 0) {
    float g = std::min(peak, 1.0f) / maxAbs;
    for (float& s : samples) s *= g;
  }
}

}  // namespace pc::synth
