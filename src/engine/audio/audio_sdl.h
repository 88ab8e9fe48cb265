#pragma once
// The desktop device: SDL2_mixer does the mixing on its own thread; we turn
// clips into mixer chunks once (converted to the device's format), give each
// voice a channel of its own and set that channel's volume per source.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/voice_table.h"
#include "platform/audio.h"

struct Mix_Chunk;

namespace pc {

class SdlMixerAudioDevice final : public AudioDevice {
 public:
  /// Opens the default sound device. On failure returns nullptr and, when
  /// `error` is given, the reason (SDL's message).
  static std::unique_ptr<SdlMixerAudioDevice> Open(std::string* error = nullptr);
  ~SdlMixerAudioDevice() override;

  void StopSource(uint64_t sourceId) override;
  void SetSourceVolume(uint64_t sourceId, float volume) override;
  int PlayingVoices(uint64_t sourceId) const override { return voices_.Count(sourceId); }
  int PlayingVoices() const override { return voices_.Count(); }
  void SetPaused(bool paused) override;
  std::string_view BackendName() const override { return "sdl_mixer"; }

  /// Retires voices whose channel has finished and frees chunks of clips
  /// that nothing holds any more. Called by the frame loop.
  void Update(World& world) override;

  /// The device as opened: frequency (Hz) and channel count.
  int Frequency() const { return frequency_; }
  int OutputChannels() const { return outputChannels_; }
  /// Mixer volume (0..128) of the channel a voice of the source plays on,
  /// or -1 when the source has no voice; for tests.
  int ChannelVolumeOf(uint64_t sourceId) const;

 protected:
  void StartVoice(const PlayRequest& request, float volume) override;

 private:
  SdlMixerAudioDevice() = default;
  struct Chunk {
    std::weak_ptr<const AudioClip> clip;
    std::vector<uint8_t> data;   ///< converted samples; the chunk points into it
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
  int FreeChannel();
  void Retire(const Voice& v);

  VoiceTable voices_;
  std::unordered_map<uint64_t, Chunk> chunks_;  ///< by clip id
  int frequency_ = 0;
  uint16_t format_ = 0;
  int outputChannels_ = 0;
  std::string notice_;  ///< what was opened, logged at the first frame
};

}  // namespace pc
