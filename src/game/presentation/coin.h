#pragma once
// One flying coin of the HUD: it rings on its own sound source as it sets off.
#include "platform/audio.h"
#include "platform/ref.h"
#include "platform/scene.h"

namespace game {

class AudioManager;

class Coin : public pc::Component {
 public:
  /// `audio` plays the ring; it must outlive the coin (the scene's sound player
  /// does). Null leaves the coin silent.
  explicit Coin(AudioManager* audio) : audio_(audio) {}

  /// Takes the coin's own source, adding one when the object has none.
  void Awake() override;
  /// The coin's ring (SLAP_MISS) on its own source.
  void PlaySound();

  pc::AudioSource* audioSource = nullptr;

 private:
  AudioManager* audio_;
};

}  // namespace game
