#pragma once
// The silent device: headless runs and tests. It keeps the same voices as the
// SDL device would (overlap, stealing, per-source volume) and lets each one
// run for its clip's length of real time, so "is it still playing" questions
// get real answers without a sound card. Its clips carry only their lengths.
#include <string>
#include <vector>

#include "engine/audio/voice_table.h"
#include "platform/audio.h"

namespace pc {

class NullAudioDevice final : public AudioDevice {
 public:
  /// `startupNotice`, when given, is logged once at the first frame (the
  /// desktop fallback says there why it is silent).
  explicit NullAudioDevice(std::string startupNotice = {}) : notice_(std::move(startupNotice)) {}

  /// What a voice looks like from outside; for tests and tools.
  struct VoiceInfo {
    std::string clip;
    uint64_t sourceId = 0;
    float volume = 0;         ///< effective, 0..1
    double remaining = 0;     ///< seconds
  };

  void StopSource(uint64_t sourceId) override;
  void SetSourceVolume(uint64_t sourceId, float volume) override;
  int PlayingVoices(uint64_t sourceId) const override { return voices_.Count(sourceId); }
  int PlayingVoices() const override { return voices_.Count(); }
  void SetPaused(bool paused) override { paused_ = paused; }
  std::string_view BackendName() const override { return "null"; }
  /// Silent clips: nothing is heard, so nothing is synthesised.
  AudioClipPtr SynthClip(std::string_view name) const override;

  /// Moves every voice on by `seconds` of real time and retires finished ones.
  /// The frame loop does this through Update; tests may call it directly.
  void Advance(double seconds);
  /// Voices playing now, oldest first.
  std::vector<VoiceInfo> Voices() const;

  void Update(World& world) override;

 protected:
  void StartVoice(const PlayRequest& request, float volume) override;

 private:
  VoiceTable voices_;
  bool paused_ = false;
  std::string notice_;
};

}  // namespace pc
