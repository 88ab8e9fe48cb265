/*
 * Plays named sounds once through one of three sources, fetching clips lazily. The play methods
 * pass a source to PlayOn, which asks Find for the clip; Find fills an empty table entry on first
 * request and reuses it afterwards. Awake must run, or the sources be assigned, before the play
 * methods without a source argument make a sound.
 */
#include "game/presentation/audio_manager.h"

#include "platform/services.h"

namespace game {

std::string_view AudioManager::ClipFileName(ClipName name) {
  switch (name) {
    case ClipName::SLAP_MISS: return "slap_miss";
    case ClipName::SLAP_OKAY: return "slap_okay";
    case ClipName::SLAP_GREAT: return "slap_great";
    case ClipName::SLAP_PERFECT: return "slap_perfect";
    case ClipName::SLAP_KO: return "slap_ko";
    case ClipName::FLY: return "fly";
    case ClipName::FALL: return "fall";
    case ClipName::CHEER: return "cheer";
    case ClipName::PLAYER_KO: return "player_ko";
    case ClipName::POWERUP: return "powerup";
    case ClipName::COINS: return "coins";
  }
  // Reached just by a value outside the enum, since the switch covers each name.
  return {};
}

std::vector<AudioManager::CustomClip> AudioManager::SynthesisedClips() {
  std::vector<CustomClip> clips;
  // The loop relies on the names being numbered without gaps from 0 and on COINS being the last; a
  // name added after it would get no entry.
  for (int32_t n = 0; n <= static_cast<int32_t>(ClipName::COINS); ++n) {
    auto name = static_cast<ClipName>(n);
    clips.push_back({name, nullptr});
  }
  return clips;
}

void AudioManager::Awake() {
  auto source = [this](const char* name) {
    pc::SceneObject& o = world().CreateObject(name, &transform());
    return &o.AddComponent<pc::AudioSource>();
  };
  // A source assigned before waking is kept.
  if (!clipAudioSource) clipAudioSource = source("ClipSource");
  if (!effectsAudioSource) effectsAudioSource = source("EffectsSource");
  if (!bgAudioSource) bgAudioSource = source("BgSource");
}

const pc::AudioClipPtr* AudioManager::Find(ClipName name) {
  for (CustomClip& c : customClips) {
    if (c.clipName != name) continue;
    if (!c.clip) {
      // As the device plays it: the silent one needs only the clip's length.
      const pc::AudioDevice* device = services().audio;
      c.clip = device ? device->SynthClip(ClipFileName(name)) : pc::audio::SynthClip(ClipFileName(name));
    }
    // This points into customClips, so it holds only until that vector is resized or replaced.
    return &c.clip;
  }
  return nullptr;
}

void AudioManager::PlayOn(pc::AudioSource* source, ClipName name) {
  if (!source) return;
  // A name missing from the table plays nothing.
  if (const pc::AudioClipPtr* clip = Find(name)) source->PlayOneShot(*clip);
}

void AudioManager::PlayClip(ClipName name) { PlayOn(clipAudioSource, name); }
void AudioManager::PlayEffects(ClipName name) { PlayOn(effectsAudioSource, name); }
void AudioManager::PlayBg(ClipName name) { PlayOn(bgAudioSource, name); }

void AudioManager::PlayEffects(ClipName name, pc::AudioSource& source) {
  if (name == ClipName::FALL) source.SetVolume(0.3f);
  PlayOn(&source, name);
}

}  // namespace game
