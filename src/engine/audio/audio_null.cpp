/*
 * Keeps count of playing voices by time alone and makes no sound. StartVoice adds a voice with its
 * clip's duration, and Update passes each frame's unscaled time to Advance, which counts the
 * voices down and drops the finished ones.
 */
#include "engine/audio/audio_null.h"

#include <algorithm>

#include "engine/audio/synth_clips.h"
#include "platform/log.h"

namespace pc {

void NullAudioDevice::StartVoice(const PlayRequest& request, float volume) {
  if (voices_.Full())
    if (const Voice* oldest = voices_.Oldest()) {
      // The serial is copied out because removing voices changes the table that `oldest` points
      // into.
      uint64_t serial = oldest->serial;
      voices_.RemoveIf([&](const Voice& v) { return v.serial == serial; }, [](const Voice&) {});
    }
  voices_.Add({.sourceId = request.sourceId, .clip = request.clip,
               .volumeScale = ClampVolume(request.volumeScale), .volume = volume,
               .remaining = request.clip->Duration()});
}

AudioClipPtr NullAudioDevice::SynthClip(std::string_view name) const { return synth::LengthOnlyClip(name); }

void NullAudioDevice::StopSource(uint64_t sourceId) {
  voices_.RemoveIf([&](const Voice& v) { return v.sourceId == sourceId; }, [](const Voice&) {});
}

void NullAudioDevice::SetSourceVolume(uint64_t sourceId, float volume) {
  voices_.SetSourceVolume(sourceId, volume, [](const Voice&) {});
}

void NullAudioDevice::Advance(double seconds) {
  // While paused no time is taken off, so voices stay listed with their remaining seconds
  // unchanged.
  if (paused_ || seconds <= 0) return;
  for (auto& v : voices_.All()) v.remaining -= seconds;
  voices_.RemoveIf([](const Voice& v) { return v.remaining <= 0; }, [](const Voice&) {});
}

void NullAudioDevice::Update(World& world) {
  // The exchange empties the notice, so later frames do not log it again.
  if (!notice_.empty()) Log(std::exchange(notice_, {}));
  Advance(world.time().unscaledDeltaTime);
}

std::vector<NullAudioDevice::VoiceInfo> NullAudioDevice::Voices() const {
  // Pointers are sorted by serial, which leaves the table's own order untouched.
  std::vector<const Voice*> sorted;
  for (const auto& v : voices_.All()) sorted.push_back(&v);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  std::vector<VoiceInfo> out;
  for (const Voice* v : sorted) out.push_back({v->clip->Name(), v->sourceId, v->volume, v->remaining});
  return out;
}

std::unique_ptr<AudioDevice> CreateNullAudio() { return std::make_unique<NullAudioDevice>(); }

}  // namespace pc
