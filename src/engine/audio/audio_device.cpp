/*
 * Turns a play request into a voice on the concrete device and traces it, refusing missing or
 * empty clips before either happens.
 */
#include <cmath>

#include "engine/audio/voice_table.h"
#include "platform/audio.h"
#include "platform/trace.h"

namespace pc {

bool AudioDevice::Play(const PlayRequest& request) {
  if (!request.clip || request.clip->Frames() == 0) return false;
  // Each factor is clamped before multiplying, so an oversized scale cannot make up for a quiet
  // source.
  float volume = ClampVolume(request.sourceVolume) * ClampVolume(request.volumeScale);
  StartVoice(request, volume);
  TraceEvent("sound", [&] {
    // Three decimals: enough for any volume a designer sets, and 0.3 reads as 0.3.
    double shown = std::round(static_cast<double>(volume) * 1000.0) / 1000.0;
    return TraceFields{{"clip", request.clip->Name()}, {"source", request.sourceName}, {"volume", shown}};
  });
  return true;
}

AudioClipPtr AudioDevice::SynthClip(std::string_view name) const { return audio::SynthClip(name); }

}  // namespace pc
