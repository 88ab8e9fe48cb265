/*
 * Encodes a clip as 16-bit PCM WAV. The whole file, a 44-byte header and then the samples, is
 * built in memory and written in one call; PutLe emits numbers lowest byte first, so the result is
 * the same on any host.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/audio.h"

namespace pc::audio {
namespace {

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

bool WriteWav(const AudioClip& clip, const std::string& path) {
  const auto samples = clip.Samples();
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  const uint32_t channels = static_cast<uint32_t>(clip.Channels());
  const uint32_t rate = static_cast<uint32_t>(clip.SampleRate());

  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  auto tag = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, plus the samples.
  PutLe(out, 36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  PutLe(out, 16, 4);                  // PCM format chunk size
  PutLe(out, 1, 2);                   // integer PCM
  PutLe(out, channels, 2);
  PutLe(out, rate, 4);
  PutLe(out, rate * channels * 2, 4); // bytes per second
  PutLe(out, channels * 2, 2);        // bytes per frame
  PutLe(out, 16, 2);                  // bits per sample
  tag("data");
  PutLe(out, dataBytes, 4);
  for (float s : samples) {
    // Clamping first keeps the product within int16_t; 0.5 becomes 16384.
    auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    PutLe(out, static_cast<uint16_t>(v), 2);
  }

  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) return false;
  if (std::fwrite(out.data(), 1, out.size(), f.get()) != out.size()) return false;
  // The deleter's fclose result is dropped, so a late write error can only be reported here.
  return std::fflush(f.get()) == 0;
}

}  // namespace pc::audio
