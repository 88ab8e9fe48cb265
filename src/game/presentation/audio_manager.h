#pragma once
// The game's sound player: three sources (slap clips, effects, background)
// and a table from clip names to clips. Everything plays once; plays overlap.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"

namespace game {

class AudioManager : public pc::Component {
 public:
  enum class ClipName : int32_t {
    SLAP_MISS = 0, SLAP_OKAY = 1, SLAP_GREAT = 2, SLAP_PERFECT = 3, SLAP_KO = 4, FLY = 5,
    FALL = 6, CHEER = 7, PLAYER_KO = 8, POWERUP = 9, COINS = 10
  };

  struct CustomClip {
    ClipName clipName = ClipName::SLAP_MISS;
    pc::AudioClipPtr clip;  ///< null: the engine's sound of that name, taken at its first play
    ClipName GetClipName() const { return clipName; }
    const pc::AudioClipPtr& Clip() const { return clip; }
  };

  /// The three sources live on child objects of the manager's object, made
  /// when it wakes; `customClips` defaults to the engine's synthesised sounds.
  AudioManager() = default;
  explicit AudioManager(std::vector<CustomClip> clips) : customClips(std::move(clips)) {}

  /// One entry per name, the engine's own sound of that name ("slap_okay" ...),
  /// taken from the engine when it first plays (the clips are made off the
  /// first frames).
  static std::vector<CustomClip> SynthesisedClips();
  /// The name in lower case, as the synthesised clips are named.
  static std::string_view ClipFileName(ClipName name);

  void Awake() override;

  void PlayClip(ClipName name);
  void PlayEffects(ClipName name);
  void PlayBg(ClipName name);
  /// On `source`; FALL first turns that source down to 0.3 (for good).
  void PlayEffects(ClipName name, pc::AudioSource& source);

  pc::AudioSource* clipAudioSource = nullptr;
  pc::AudioSource* effectsAudioSource = nullptr;
  pc::AudioSource* bgAudioSource = nullptr;
  std::vector<CustomClip> customClips = SynthesisedClips();

 private:
  /// The first entry of that name; null when there is none.
  const pc::AudioClipPtr* Find(ClipName name);
  void PlayOn(pc::AudioSource* source, ClipName name);
};

}  // namespace game
