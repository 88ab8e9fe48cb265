#include "engine/audio/synth_clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/synth_dsp.h"

namespace pc::synth {
namespace {

constexpr float kRate = static_cast<float>(kSampleRate);

size_t FramesOf(float seconds) { return static_cast<size_t>(seconds * kRate); }

std::vector<float> Silence(float seconds, int channels = 1) {
  return std::vector<float>(FramesOf(seconds) * channels, 0.0f);
}

float TimeOf(size_t frame) { return static_cast<float>(frame) / kRate; }

uint32_t SeedOf(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a: every clip its own, fixed noise
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

/// A sine whose pitch glides exponentially from `from` to `to` Hz with time
/// constant `glide` (s), under an attack/decay envelope: kicks, thuds, bodies.
void AddThump(std::vector<float>& out, float start, float from, float to, float glide, float attack,
              float tau, float level) {
  float phase = 0;
  for (size_t i = static_cast<size_t>(start * kRate); i < out.size(); ++i) {
    float t = TimeOf(i) - start;
    float env = AttackDecay(t, attack, tau);
    if (env < 1e-5f && t > attack) break;
    float f = to + (from - to) * std::exp(-t / glide);
    phase += f / kRate;
    out[i] += level * env * std::sin(kTwoPi * phase);
  }
}

/// Noise through a band-pass under an attack/decay envelope: cracks, clicks.
void AddNoiseBurst(std::vector<float>& out, Noise& noise, float start, float freq, float q,
                   float attack, float tau, float level) {
  Biquad bp;
  bp.SetBandPass(kRate, freq, q);
  // Dozens of these make a crowd's claps or a rattle: decay by a running
  // product rather than an exp() per sample.
  const float fall = std::exp(-1.0f / (tau * kRate));
  float env = 0;
  for (size_t i = static_cast<size_t>(start * kRate); i < out.size(); ++i) {
    float t = TimeOf(i) - start;
    if (t < attack) {
      env = t / attack;
    } else {
      env *= fall;
      if (env < 1e-5f) break;
    }
    out[i] += level * env * bp.Process(noise.White());
  }
}

AudioClipPtr Make(std::string_view name, int channels, std::vector<float> samples) {
  return AudioClip::FromFloat(std::string(name), channels, kSampleRate, std::move(samples));
}

// --- Slaps ---

struct SlapRecipe {
  float length = 0.3f;
  float crackHighPass = 1500;  ///< the skin's crack, Hz
  float crackTau = 0.010f;
  float crackLevel = 1.0f;
  float sizzleLevel = 0;       ///< extra air at 6-7 kHz for the best hits
  float smackFreq = 900;       ///< the meaty middle
  float smackTau = 0.022f;
  float smackLevel = 0.6f;
  float thumpFrom = 180, thumpTo = 85;
  float thumpTau = 0.045f;
  float thumpLevel = 0.7f;
  float flamDelay = 0;         ///< a second, softer crack right behind the first
  float reverbWet = 0;
  float reverbDecay = 0.8f;
  float peak = 0.8f;
};

std::vector<float> RenderSlap(const SlapRecipe& r, uint32_t seed) {
  auto out = Silence(r.length);
  Noise noise(seed);
  Biquad crackHp, crackShape, sizzle, smack;
  crackHp.SetHighPass(kRate, r.crackHighPass, 0.7f);
  crackShape.SetLowPass(kRate, 9000, 0.7f);
  sizzle.SetBandPass(kRate, 6500, 1.2f);
  smack.SetBandPass(kRate, r.smackFreq, 1.1f);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(i);
    float n = noise.White();
    float crackEnv = AttackDecay(t, 0.0004f, r.crackTau);
    if (r.flamDelay > 0) crackEnv += 0.45f * AttackDecay(t - r.flamDelay, 0.0004f, r.crackTau * 0.8f);
    float crack = crackShape.Process(crackHp.Process(n)) * crackEnv;
    float air = sizzle.Process(n) * AttackDecay(t, 0.0006f, r.crackTau * 1.6f);
    float body = smack.Process(n) * AttackDecay(t, 0.001f, r.smackTau);
    out[i] = r.crackLevel * crack + r.sizzleLevel * air + r.smackLevel * body * 2.0f;
  }
  AddThump(out, 0, r.thumpFrom, r.thumpTo, 0.03f, 0.0015f, r.thumpTau, r.thumpLevel);
  if (r.reverbWet > 0) AddReverb(out, kRate, r.reverbWet, r.reverbDecay, seed);
  Finish(out, 1, kRate, 0.0005f, std::min(0.05f, r.length * 0.25f), r.peak);
  return out;
}

AudioClipPtr SlapOkay(std::string_view name, float seconds) {
  return Make(name, 1, RenderSlap({.length = seconds, .peak = 0.70f}, SeedOf(name)));
}

AudioClipPtr SlapGreat(std::string_view name, float seconds) {
  return Make(name, 1, RenderSlap({.length = seconds, .crackHighPass = 1900, .crackTau = 0.013f,
                                   .sizzleLevel = 0.25f, .smackTau = 0.028f, .thumpLevel = 0.8f,
                                   .reverbWet = 0.18f, .reverbDecay = 0.7f, .peak = 0.80f},
                                  SeedOf(name)));
}

AudioClipPtr SlapPerfect(std::string_view name, float seconds) {
  return Make(name, 1, RenderSlap({.length = seconds, .crackHighPass = 2600, .crackTau = 0.017f,
                                   .crackLevel = 1.2f, .sizzleLevel = 0.7f, .smackFreq = 1100,
                                   .smackTau = 0.03f, .thumpFrom = 200, .thumpTau = 0.055f,
                                   .thumpLevel = 0.9f, .flamDelay = 0.011f, .reverbWet = 0.45f,
                                   .reverbDecay = 0.84f, .peak = 0.89f},
                                  SeedOf(name)));
}

AudioClipPtr SlapKo(std::string_view name, float seconds) {
  return Make(name, 1, RenderSlap({.length = seconds, .crackHighPass = 2200, .crackTau = 0.02f,
                                   .crackLevel = 1.2f, .sizzleLevel = 0.5f, .smackFreq = 800,
                                   .smackTau = 0.04f, .smackLevel = 0.8f, .thumpFrom = 160,
                                   .thumpTo = 55, .thumpTau = 0.09f, .thumpLevel = 1.3f,
                                   .flamDelay = 0.014f, .reverbWet = 0.5f, .reverbDecay = 0.86f,
                                   .peak = 0.89f},
                                  SeedOf(name)));
}

// --- Swishes ---

/// Noise through a band-pass that sweeps up to `peakFreq` and back down,
/// loudest at the sweep's top: air moving past the ear.
std::vector<float> RenderSweep(float length, float lowFreq, float peakFreq, float endFreq, float peakAt,
                               float q, float flutterHz, uint32_t seed) {
  auto out = Silence(length);
  Noise noise(seed);
  Biquad a, b;
  OnePole colour;
  colour.SetCutoff(kRate, 3500);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(i);
    float u = t / length;
    float rise = std::min(u / peakAt, 1.0f);
    float fall = u > peakAt ? (u - peakAt) / (1 - peakAt) : 0.0f;
    float freq = u < peakAt ? lowFreq * std::pow(peakFreq / lowFreq, rise * rise * (3 - 2 * rise))
                            : peakFreq * std::pow(endFreq / peakFreq, fall);
    a.SetBandPass(kRate, freq, q);
    b.SetBandPass(kRate, freq * 1.9f, q * 1.3f);
    float n = colour.Process(noise.White()) * 1.5f;
    float flutter = flutterHz > 0 ? 0.8f + 0.2f * std::sin(kTwoPi * flutterHz * t) : 1.0f;
    out[i] = (a.Process(n) + 0.4f * b.Process(n)) * Swell(t, length, peakAt) * flutter;
  }
  return out;
}

AudioClipPtr SlapMiss(std::string_view name, float seconds) {
  auto out = RenderSweep(seconds, 450, 2800, 1100, 0.42f, 2.2f, 0, SeedOf(name));
  Finish(out, 1, kRate, 0.002f, 0.03f, 0.55f);
  return Make(name, 1, std::move(out));
}

AudioClipPtr Fly(std::string_view name, float seconds) {
  auto out = RenderSweep(seconds, 260, 2300, 380, 0.33f, 3.0f, 11, SeedOf(name));
  Finish(out, 1, kRate, 0.005f, 0.08f, 0.70f);
  return Make(name, 1, std::move(out));
}

// --- Crowd ---

AudioClipPtr Cheer(std::string_view name, float seconds) {
  constexpr int kVoices = 30;
  constexpr int kClaps = 70;
  auto out = Silence(seconds, 2);
  const size_t frames = out.size() / 2;
  Noise noise(SeedOf(name));

  // One period of a soft sawtooth, read by every voice: thirty voices of
  // eight harmonics each would otherwise cost millions of sines.
  constexpr int kTable = 2048;
  std::array<float, kTable + 1> saw{};
  for (int i = 0; i <= kTable; ++i) saw[i] = SoftSaw(static_cast<float>(i) / kTable, 8) * 0.6f;
  auto readSaw = [&](float phase) {
    float p = (phase - std::floor(phase)) * kTable;
    int k = static_cast<int>(p);
    return saw[k] + (saw[k + 1] - saw[k]) * (p - k);
  };

  for (int v = 0; v < kVoices; ++v) {
    float start = noise.Range(0.0f, 0.4f);
    float length = noise.Range(0.7f, 1.15f);
    float base = v % 3 == 0 ? noise.Range(230, 380) : noise.Range(120, 210);  // some high, most low
    float lift = noise.Range(0.08f, 0.25f);         // "yeeaah": up then down
    float vibRate = noise.Range(4.5f, 7.0f), vibPhase = noise.Uniform();
    float pan = noise.Range(0.15f, 0.85f);
    float gainL = std::cos(pan * 1.5707963f), gainR = std::sin(pan * 1.5707963f);
    float level = noise.Range(0.5f, 1.0f);
    float formant = noise.Range(0.85f, 1.15f);
    Biquad f1, f2;
    f1.SetBandPass(kRate, 750 * formant, 3.0f);    // an open "ah"
    f2.SetBandPass(kRate, 1250 * formant, 4.0f);
    float phase = noise.Uniform();
    size_t first = static_cast<size_t>(start * kRate);
    size_t last = std::min(frames, static_cast<size_t>((start + length) * kRate));
    float step = 0, env = 0;
    for (size_t i = first; i < last; ++i) {
      float t = TimeOf(i) - start;
      if ((i - first) % 32 == 0) {
        // Pitch and loudness move slowly; updating them every 32 samples
        // (0.7 ms) is inaudible and keeps the crowd cheap to make.
        float u = t / length;
        float contour = 1 + lift * std::sin(3.14159265f * std::min(u * 1.4f, 1.0f));
        float vib = 1 + 0.02f * std::sin(kTwoPi * (vibRate * t + vibPhase));
        step = base * contour * vib / kRate;
        env = Swell(t, length, 0.3f) * level;
      }
      phase += step;
      float src = readSaw(phase);
      float s = (f1.Process(src) + 0.7f * f2.Process(src)) * env;
      out[i * 2] += s * gainL;
      out[i * 2 + 1] += s * gainR;
    }
  }

  // The roar under the voices, a little different in each ear.
  Biquad roarL, roarR;
  roarL.SetBandPass(kRate, 1000, 0.6f);
  roarR.SetBandPass(kRate, 1150, 0.6f);
  for (size_t i = 0; i < frames; ++i) {
    out[i * 2] += 0.35f * roarL.Process(noise.White());
    out[i * 2 + 1] += 0.35f * roarR.Process(noise.White());
  }

  // Hand claps scattered over the middle.
  std::vector<float> clapL = Silence(seconds), clapR = Silence(seconds);
  for (int c = 0; c < kClaps; ++c) {
    float at = noise.Range(0.08f, 1.3f);
    float pan = noise.Uniform();
    float level = noise.Range(0.3f, 0.8f);
    auto& side = pan < 0.5f ? clapL : clapR;
    AddNoiseBurst(side, noise, at, noise.Range(1200, 2200), 1.4f, 0.0008f, 0.011f, level);
  }
  for (size_t i = 0; i < frames; ++i) {
    out[i * 2] += clapL[i] * 0.8f + clapR[i] * 0.2f;
    out[i * 2 + 1] += clapR[i] * 0.8f + clapL[i] * 0.2f;
  }

  // Swell in, hold, fade out.
  for (size_t i = 0; i < frames; ++i) {
    float t = TimeOf(i);
    float in = std::min(t / 0.35f, 1.0f);
    float outEnv = t > 0.9f ? std::max(0.0f, (seconds - t) / (seconds - 0.9f)) : 1.0f;
    float g = in * in * (3 - 2 * in) * outEnv * outEnv;
    out[i * 2] *= g;
    out[i * 2 + 1] *= g;
  }
  Finish(out, 2, kRate, 0.01f, 0.05f, 0.75f);
  return Make(name, 2, std::move(out));
}

// --- Tunes ---

/// A bright tone: sine with a touch of triangle, plucked.
void AddPing(std::vector<float>& out, float start, float freq, float tau, float stopAt, float level) {
  for (size_t i = static_cast<size_t>(start * kRate); i < out.size(); ++i) {
    float t = TimeOf(i) - start;
    float env = AttackDecay(t, 0.0015f, tau);
    if (stopAt > 0 && t > stopAt) env *= std::max(0.0f, 1 - (t - stopAt) / 0.006f);
    if (t > 0.01f && env < 1e-5f) break;
    float ph = freq * t;
    float s = 0.75f * std::sin(kTwoPi * ph) + 0.25f * Triangle(ph) + 0.12f * std::sin(2 * kTwoPi * ph);
    out[i] += level * env * s;
  }
}

AudioClipPtr Coins(std::string_view name, float seconds) {
  // B5 then E6: the short-long two-note ping everyone reads as "money".
  auto out = Silence(seconds);
  AddPing(out, 0.0f, 987.77f, 0.5f, 0.075f, 0.8f);
  AddPing(out, 0.08f, 1318.51f, 0.16f, 0, 1.0f);
  Finish(out, 1, kRate, 0.001f, 0.04f, 0.60f);
  return Make(name, 1, std::move(out));
}

AudioClipPtr Powerup(std::string_view name, float seconds) {
  static constexpr float kNotes[] = {523.25f, 659.26f, 783.99f, 1046.50f, 1318.51f, 1567.98f, 2093.00f};
  constexpr float kStep = 0.06f;
  auto out = Silence(seconds);
  Noise noise(SeedOf(name));
  for (size_t n = 0; n < std::size(kNotes); ++n) {
    float start = n * kStep;
    float phase = 0;
    bool last = n + 1 == std::size(kNotes);
    for (size_t i = static_cast<size_t>(start * kRate); i < out.size(); ++i) {
      float t = TimeOf(i) - start;
      float env = AttackDecay(t, 0.003f, last ? 0.18f : 0.07f);
      if (env < 1e-5f && t > 0.01f) break;
      float glide = 1 - 0.03f * std::exp(-t / 0.015f);  // scoop up into each note
      phase += kNotes[n] * glide / kRate;
      out[i] += 0.35f * env * SoftSquare(phase);
    }
  }
  // Sparkle: tiny high pings scattered over the top of the run.
  for (int s = 0; s < 36; ++s) {
    float at = noise.Range(0.12f, 0.75f);
    AddPing(out, at, noise.Range(3000, 7000), 0.02f, 0, noise.Range(0.08f, 0.22f));
  }
  AddReverb(out, kRate, 0.25f, 0.75f, SeedOf(name));
  Finish(out, 1, kRate, 0.001f, 0.08f, 0.65f);
  return Make(name, 1, std::move(out));
}

// --- Knock-outs and falls ---

AudioClipPtr PlayerKo(std::string_view name, float seconds) {
  constexpr float kDrop = 0.75f;  // the tone falls this long, then the body lands
  auto out = Silence(seconds);
  Noise noise(SeedOf(name));
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(i);
    if (t > kDrop + 0.05f) break;
    float f = 640 * std::pow(110.0f / 640.0f, std::min(t / kDrop, 1.0f));
    float wobble = 1 + 0.035f * std::sin(kTwoPi * 7 * t);
    phase += f * wobble / kRate;
    float env = std::min(t / 0.01f, 1.0f) * std::max(0.0f, 1 - std::pow(t / (kDrop + 0.05f), 3.0f));
    out[i] = 0.45f * env * (0.6f * Triangle(phase) + 0.4f * SoftSquare(phase) * 0.6f);
  }
  AddThump(out, kDrop, 95, 42, 0.05f, 0.002f, 0.14f, 1.0f);
  Biquad thudColour;
  thudColour.SetLowPass(kRate, 450, 0.8f);
  for (size_t i = static_cast<size_t>(kDrop * kRate); i < out.size(); ++i) {
    float t = TimeOf(i) - kDrop;
    out[i] += 0.9f * AttackDecay(t, 0.001f, 0.05f) * thudColour.Process(noise.White());
  }
  AddReverb(out, kRate, 0.15f, 0.7f, SeedOf(name));
  Finish(out, 1, kRate, 0.002f, 0.1f, 0.80f);
  return Make(name, 1, std::move(out));
}

AudioClipPtr Fall(std::string_view name, float seconds) {
  auto out = Silence(seconds);
  Noise noise(SeedOf(name));
  AddThump(out, 0.01f, 90, 40, 0.04f, 0.002f, 0.15f, 1.0f);
  Biquad thudColour;
  thudColour.SetLowPass(kRate, 380, 0.8f);
  for (size_t i = static_cast<size_t>(0.01f * kRate); i < out.size(); ++i) {
    float t = TimeOf(i) - 0.01f;
    out[i] += 0.8f * AttackDecay(t, 0.001f, 0.06f) * thudColour.Process(noise.White());
  }
  // Rattle: things on the floor bouncing, closer together and softer as they settle.
  float at = 0.06f, gap = 0.05f, level = 0.55f;
  while (at < 0.72f) {
    AddNoiseBurst(out, noise, at, noise.Range(1800, 4500), 4.0f, 0.0005f, noise.Range(0.006f, 0.012f),
                  level * noise.Range(0.6f, 1.0f));
    if (noise.Uniform() < 0.25f) AddThump(out, at, 220, 150, 0.02f, 0.001f, 0.02f, level * 0.3f);
    at += gap * noise.Range(0.5f, 1.3f);
    gap *= 0.93f;
    level *= 0.9f;
  }
  Finish(out, 1, kRate, 0.001f, 0.08f, 0.80f);
  return Make(name, 1, std::move(out));
}

/// A clip's name, length and channels, and how it sounds. The length lives
/// here alone, so a clip that carries only its length matches the made one.
struct Recipe {
  std::string_view name;
  float seconds;
  int channels;
  AudioClipPtr (*render)(std::string_view, float seconds);
};

constexpr Recipe kRecipes[] = {
    {"slap_miss", 0.34f, 1, SlapMiss},   {"slap_okay", 0.22f, 1, SlapOkay},   {"slap_great", 0.32f, 1, SlapGreat},
    {"slap_perfect", 0.75f, 1, SlapPerfect}, {"slap_ko", 0.9f, 1, SlapKo},     {"fly", 1.3f, 1, Fly},
    {"fall", 0.9f, 1, Fall},             {"cheer", 1.6f, 2, Cheer},           {"player_ko", 1.3f, 1, PlayerKo},
    {"powerup", 0.95f, 1, Powerup},      {"coins", 0.55f, 1, Coins},
};

constexpr auto kNames = [] {
  std::array<std::string_view, std::size(kRecipes)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kRecipes[i].name;
  return names;
}();

}  // namespace

AudioClipPtr RenderClip(std::string_view name) {
  for (const auto& r : kRecipes)
    if (r.name == name) return r.render(name, r.seconds);
  return nullptr;
}

AudioClipPtr LengthOnlyClip(std::string_view name) {
  for (const auto& r : kRecipes)
    if (r.name == name)
      return AudioClip::Silent(std::string(name), r.channels, kSampleRate,
                               static_cast<int64_t>(FramesOf(r.seconds)));
  return nullptr;
}

}  // namespace pc::synth

namespace pc::audio {

namespace {

/// The clips made so far; SynthClip and MakeNextSynthClip share it across threads.
struct ClipCache {
  std::mutex lock;
  std::map<std::string, AudioClipPtr, std::less<>> clips;

  AudioClipPtr Find(std::string_view name) {
    std::lock_guard hold(lock);
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second;
  }
  /// The clip kept under that name: `made`, unless another thread kept one first.
  AudioClipPtr Keep(std::string_view name, AudioClipPtr made) {
    std::lock_guard hold(lock);
    return clips.emplace(std::string(name), std::move(made)).first->second;
  }
};

ClipCache& Cache() {
  static ClipCache cache;
  return cache;
}

}  // namespace

AudioClipPtr SynthClip(std::string_view name) {
  // Made on first use unless made ahead: a headless run that never plays
  // "cheer" never pays for it.
  if (auto clip = Cache().Find(name)) return clip;
  auto clip = synth::RenderClip(name);
  return clip ? Cache().Keep(name, std::move(clip)) : nullptr;
}

bool MakeNextSynthClip() {
  for (std::string_view name : synth::kNames) {
    if (Cache().Find(name)) continue;
    SynthClip(name);
    return true;
  }
  return false;
}

std::span<const std::string_view> SynthClipNames() { return synth::kNames; }

}  // namespace pc::audio
