/*
 * Tags this source's sounds with its own id, so volume changes, stops and counts on the shared
 * device reach only its voices; without a device, only the volume is kept.
 */
#include <atomic>

#include "engine/audio/voice_table.h"
#include "platform/audio.h"
#include "platform/services.h"

namespace pc {
namespace {

uint64_t NextSourceId() {
  // The atomic counter keeps ids distinct even when sources are constructed on different threads.
  static std::atomic<uint64_t> next{1};
  return next++;
}

}  // namespace

AudioSource::AudioSource() : sourceId_(NextSourceId()) {}

// Voices are stopped in OnDestroy, while the world and its device still exist.
AudioSource::~AudioSource() = default;

AudioDevice* AudioSource::Device() const { return services().audio; }

void AudioSource::SetVolume(float volume) {
  volume_ = ClampVolume(volume);
  // Voices already playing change too; later ones get volume_ through PlayOneShot.
  if (auto* d = Device()) d->SetSourceVolume(sourceId_, volume_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
  if (!clip || clip->Frames() == 0 || !IsActiveAndEnabled()) return;
  if (auto* d = Device())
    d->Play({.sourceId = sourceId_, .sourceName = gameObject().Name(), .clip = clip,
             .sourceVolume = volume_, .volumeScale = volumeScale});
}

void AudioSource::Stop() {
  if (auto* d = Device()) d->StopSource(sourceId_);
}

int AudioSource::PlayingVoices() const {
  auto* d = Device();
  return d ? d->PlayingVoices(sourceId_) : 0;
}

// Voices are dropped, not paused, so disabling cuts a clip off midway.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace pc
