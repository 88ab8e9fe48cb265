#pragma once
// Sound: clips, sources on scene objects, and the output device behind them.
//
// Rules of use:
// - Clips are immutable PCM, shared through AudioClipPtr. A playing voice
//   keeps its clip alive, so dropping the last reference mid-play is safe.
// - An AudioSource is a component: add it to any object, set its volume,
//   PlayOneShot as often as you like; plays overlap, they never cut each other.
// - Sources reach the device through Services::audio. Every play that starts
//   is reported to the trace as a "sound" event {"clip", "source", "volume"},
//   in desktop and headless runs alike.
// - Audio runs on real time: slow motion does not stretch a sound.
// - The game's clips are synthesised by the engine (SynthClip); no sound
//   files ship with the game.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>  // scene.h uses std::exchange
#include <vector>

#include "platform/scene.h"

namespace pc {

class AudioDevice;

// --- Clips ---

/// Interleaved PCM samples with a name. Build with FromFloat / FromInt16.
class AudioClip {
 public:
  /// Sample rates a clip may have; the device resamples to its own.
  static constexpr int kRate44k = 44100;
  static constexpr int kRate48k = 48000;

  /// A clip from interleaved float samples in -1..1 (values beyond are kept;
  /// the device clips them). `channels` 1 (mono) or 2 (stereo, L R L R...);
  /// `sampleRate` 44100 or 48000. Throws std::invalid_argument naming the
  /// clip for any other channel count or rate, for a sample count that is
  /// not a multiple of `channels`, or for a non-finite sample.
  static std::shared_ptr<const AudioClip> FromFloat(std::string name, int channels, int sampleRate,
                                                    std::vector<float> samples);
  /// Same from 16-bit samples (full scale 32768).
  static std::shared_ptr<const AudioClip> FromInt16(std::string name, int channels, int sampleRate,
                                                    std::span<const int16_t> samples);

  /// A clip of `frames` frames that holds no samples (Samples() is empty):
  /// for the silent device, which needs only a clip's length. Same checks as
  /// FromFloat; a negative length reads as 0.
  static std::shared_ptr<const AudioClip> Silent(std::string name, int channels, int sampleRate, int64_t frames);

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int SampleRate() const { return sampleRate_; }
  /// Frames (one sample per channel) in the clip.
  int64_t Frames() const { return frames_; }
  /// Length in seconds.
  double Duration() const { return static_cast<double>(Frames()) / sampleRate_; }
  /// Interleaved samples, Frames() * Channels() of them (none for a Silent clip).
  std::span<const float> Samples() const { return samples_; }
  /// Unique per clip for the life of the process; devices key caches by it.
  uint64_t Id() const { return id_; }

 private:
  AudioClip() = default;
  std::string name_;
  int channels_ = 1;
  int sampleRate_ = kRate44k;
  std::vector<float> samples_;
  int64_t frames_ = 0;
  uint64_t id_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

namespace audio {

/// The engine's synthesised clip of that name, made on first use (the desktop
/// makes them all ahead once its sound device is open) and shared afterwards;
/// nullptr for a name it does not know. Safe to call from any thread. Names: "slap_okay",
/// "slap_great", "slap_perfect", "slap_ko", "slap_miss", "fly", "fall",
/// "cheer", "player_ko", "powerup", "coins". Deterministic: the same name
/// gives the same samples in every run.
AudioClipPtr SynthClip(std::string_view name);

/// Every name SynthClip knows, in a fixed order.
std::span<const std::string_view> SynthClipNames();

/// Writes the clip as a 16-bit PCM WAV file (samples clamped to -1..1).
/// Returns false when the file cannot be written. For listening and tools.
bool WriteWav(const AudioClip& clip, const std::string& path);

}  // namespace audio

// --- Sources ---

/// Plays clips from a scene object. Volume 0..1 applies to every voice of the
/// source, including ones already playing. Disabling or destroying the source
/// stops its voices.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  float Volume() const { return volume_; }
  /// Clamped to 0..1; NaN reads as 0. Playing voices follow at once.
  void SetVolume(float volume);

  /// Starts one play of `clip` at Volume() * volumeScale, overlapping any
  /// voices already playing. Does nothing (and reports nothing) for a null or
  /// empty clip, while the source is not active and enabled, or without an
  /// audio device.
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
  /// Stops every voice of this source.
  void Stop();
  /// True while at least one voice of this source plays.
  bool IsPlaying() const { return PlayingVoices() > 0; }
  int PlayingVoices() const;

  /// Identifies the source to the device; unique for the life of the process.
  uint64_t SourceId() const { return sourceId_; }

  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioDevice* Device() const;
  float volume_ = 1.0f;
  uint64_t sourceId_;
};

// --- Device ---

/// What a source asks of the device for one play.
struct PlayRequest {
  uint64_t sourceId = 0;
  std::string sourceName;     ///< the source's object, for the trace
  AudioClipPtr clip;
  float sourceVolume = 1.0f;  ///< the source's volume now, 0..1
  float volumeScale = 1.0f;   ///< this play's own factor, 0..1
};

/// The sound output. One per run, shared through Services::audio; it joins the
/// frame loop as a System (register it with World::AddSystem) to retire
/// finished voices. Desktop: SDL2_mixer. Headless: silent, same bookkeeping.
class AudioDevice : public System {
 public:
  /// Voices that can sound at once; a play beyond that replaces the oldest.
  static constexpr int kMaxVoices = 32;

  /// Starts a voice and reports "sound" {"clip", "source", "volume"} with the
  /// effective volume (source volume x scale). Returns false (and reports
  /// nothing) for a null or empty clip.
  bool Play(const PlayRequest& request);
  /// Stops every voice of the source. Unknown ids are ignored.
  virtual void StopSource(uint64_t sourceId) = 0;
  /// New volume (0..1) for the voices of the source that are playing.
  virtual void SetSourceVolume(uint64_t sourceId, float volume) = 0;
  /// Voices of the source still playing.
  virtual int PlayingVoices(uint64_t sourceId) const = 0;
  /// Voices of every source still playing.
  virtual int PlayingVoices() const = 0;
  /// Holds every voice where it is (app minimised) or lets them go on.
  virtual void SetPaused(bool paused) = 0;
  /// "sdl_mixer" or "null"; for logs.
  virtual std::string_view BackendName() const = 0;
  /// The engine's synthesised clip of that name as this device plays it:
  /// audio::SynthClip's, or (the silent device) a Silent clip of the same
  /// length and channels; nullptr for a name SynthClip does not know.
  virtual AudioClipPtr SynthClip(std::string_view name) const;

 protected:
  /// `volume` is the effective volume, already clamped to 0..1.
  virtual void StartVoice(const PlayRequest& request, float volume) = 0;
  /// StartVoice of another device, for devices that hand plays on to one inside.
  static void StartVoiceOn(AudioDevice& device, const PlayRequest& request, float volume) {
    device.StartVoice(request, volume);
  }
};

/// The desktop device (SDL2_mixer). Opening a sound device can take a tenth of
/// a second (longer with no sound card), so it opens beside the frames after
/// the first: plays before it is open are silent. Once it is open the
/// synthesised clips are made beside the frames (on a thread; in the browser,
/// one a frame), so that SynthClip finds them ready. When none opens it logs
/// one line and stays silent, its SynthClip giving clips that carry only their
/// lengths, as the silent device's do; sound never stops the game.
std::unique_ptr<AudioDevice> CreateDesktopAudio();
/// The silent device of headless runs and tests: no output, same voices and
/// "sound" events; voices end after their clip's length of real time.
std::unique_ptr<AudioDevice> CreateNullAudio();

}  // namespace pc
