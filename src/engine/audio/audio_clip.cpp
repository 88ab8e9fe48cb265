/*
 * Builds immutable audio clips from float samples, 16-bit samples or just a length. The factories
 * share one check of channels, sample rate and sample count, and each finished clip gets its own
 * id. The 16-bit route converts to floats and then goes through the float route, so the same
 * checks apply.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "platform/audio.h"

namespace pc {
namespace {

void Check(const std::string& name, int channels, int sampleRate, size_t samples) {
  if (channels != 1 && channels != 2)
    throw std::invalid_argument("audio clip \"" + name + "\": " + std::to_string(channels) +
                                " channels (1 or 2 expected)");
  if (sampleRate != AudioClip::kRate44k && sampleRate != AudioClip::kRate48k)
    throw std::invalid_argument("audio clip \"" + name + "\": sample rate " + std::to_string(sampleRate) +
                                " (44100 or 48000 expected)");
  // The channel count has already been limited to 1 or 2, so the remainder never divides by zero.
  // Seven samples in stereo are refused.
  if (samples % channels != 0)
    throw std::invalid_argument("audio clip \"" + name + "\": " + std::to_string(samples) +
                                " samples do not split into " + std::to_string(channels) + " channels");
}

uint64_t NextClipId() {
  // The atomic counter keeps ids distinct even when clips are made on several threads; ids start
  // at 1.
  static std::atomic<uint64_t> next{1};
  return next++;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int channels, int sampleRate,
                                                      std::vector<float> samples) {
  Check(name, channels, sampleRate, samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    if (!std::isfinite(samples[i]))
      throw std::invalid_argument("audio clip \"" + name + "\": sample " + std::to_string(i) +
                                  " is not a finite number");
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->sampleRate_ = sampleRate;
  clip->samples_ = std::move(samples);
  // The vector has been moved into the clip, so its size is read from there. Six stereo samples
  // make 3 frames.
  clip->frames_ = static_cast<int64_t>(clip->samples_.size()) / channels;
  clip->id_ = NextClipId();
  return clip;
}

// Sets a frame count but stores no samples, so samples_ stays empty however long the clip is. A
// negative length becomes 0.
std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, int channels, int sampleRate, int64_t frames) {
  Check(name, channels, sampleRate, 0);
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->sampleRate_ = sampleRate;
  clip->frames_ = std::max<int64_t>(frames, 0);
  clip->id_ = NextClipId();
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int channels, int sampleRate,
                                                      std::span<const int16_t> samples) {
  std::vector<float> f(samples.size());
  // Dividing by 32768 maps -32768 to exactly -1, while 32767 ends just below 1.
  for (size_t i = 0; i < samples.size(); ++i) f[i] = samples[i] / 32768.0f;
  return FromFloat(std::move(name), channels, sampleRate, std::move(f));
}

}  // namespace pc
