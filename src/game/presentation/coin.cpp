/*
 * Finds or adds the coin's sound source on waking and rings through the shared player, staying
 * silent before that.
 */
#include "game/presentation/coin.h"

#include "game/presentation/audio_manager.h"

namespace game {

void Coin::Awake() {
  audioSource = GetComponent<pc::AudioSource>();
  if (!audioSource) audioSource = &gameObject().AddComponent<pc::AudioSource>();
}

void Coin::PlaySound() {
  if (audio_ && audioSource) audio_->PlayEffects(AudioManager::ClipName::SLAP_MISS, *audioSource);
}

}  // namespace game
