#include "engine/audio/audio_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <future>

#ifdef PALMCLASH_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include "engine/audio/audio_null.h"
#include "engine/audio/synth_clips.h"
#include "platform/log.h"

namespace pc {
namespace {

// 512 frames is about 12 ms at 44.1 kHz: a slap must land with the hand.
constexpr int kBufferFrames = 512;

#ifdef PALMCLASH_HAVE_ALSA
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

/// Whether SDL can open an output device at all, asked of SDL itself: the
/// desktop's mixer library brings a dozen more with it (its decoders and
/// theirs, 2.6 MB resident), which stay loaded after a failed open, so a
/// machine without sound never loads it. The browser links the mixer in and
/// opens its one audio context once. Answers the SDL error's subject, or null.
const char* NoOutputDevice() {
#ifdef __EMSCRIPTEN__
  return nullptr;
#else
  SDL_AudioSpec want{};
  want.freq = AudioClip::kRate44k;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  const SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (probe == 0) return "SDL_OpenAudioDevice";
  SDL_CloseAudioDevice(probe);
  return nullptr;
#endif
}

/// Opens the mixer with ALSA's own complaints silenced: SDL's error, which
/// we log, already says what went wrong. Answers what failed, or null.
const char* OpenMixer() {
#ifdef PALMCLASH_HAVE_ALSA
  snd_lib_error_set_handler(DropAlsaMessage);
#endif
  const char* failed = NoOutputDevice();
  if (!failed && Mix_OpenAudio(AudioClip::kRate44k, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) failed = "Mix_OpenAudio";
#ifdef PALMCLASH_HAVE_ALSA
  snd_lib_error_set_handler(nullptr);
#endif
  return failed;
}

int MixerVolume(float volume) { return static_cast<int>(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::Open(std::string* error) {
  auto fail = [&](const char* what) -> std::unique_ptr<SdlMixerAudioDevice> {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio");
  if (const char* failed = OpenMixer()) {
    auto result = fail(failed);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return result;
  }
  std::unique_ptr<SdlMixerAudioDevice> device(new SdlMixerAudioDevice());
  Mix_QuerySpec(&device->frequency_, &device->format_, &device->outputChannels_);
  Mix_AllocateChannels(kMaxVoices);
  const char* driver = SDL_GetCurrentAudioDriver();
  device->notice_ = "audio: " + std::to_string(device->frequency_) + " Hz, " +
                    std::to_string(device->outputChannels_) + " channels, " + (driver ? driver : "unknown driver");
  return device;
}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
  Mix_HaltChannel(-1);
  for (auto& [id, c] : chunks_) Mix_FreeChunk(c.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudioDevice::ChunkFor(const AudioClipPtr& clip) {
  if (auto it = chunks_.find(clip->Id()); it != chunks_.end()) return it->second.chunk;

  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip->Channels()), clip->SampleRate(),
                        format_, static_cast<Uint8>(outputChannels_), frequency_) < 0) {
    LogWarning("audio: cannot convert clip \"" + clip->Name() + "\": " + SDL_GetError());
    return nullptr;
  }
  auto samples = clip->Samples();
  Chunk c;
  c.clip = clip;
  cvt.len = static_cast<int>(samples.size_bytes());
  c.data.resize(static_cast<size_t>(cvt.len) * cvt.len_mult);
  std::memcpy(c.data.data(), samples.data(), samples.size_bytes());
  cvt.buf = c.data.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    LogWarning("audio: cannot convert clip \"" + clip->Name() + "\": " + SDL_GetError());
    return nullptr;
  }
  c.data.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  // QuickLoad keeps our buffer (no copy); the Chunk owns it until freed.
  c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
  if (!c.chunk) {
    LogWarning("audio: cannot load clip \"" + clip->Name() + "\": " + Mix_GetError());
    return nullptr;
  }
  return chunks_.emplace(clip->Id(), std::move(c)).first->second.chunk;
}

int SdlMixerAudioDevice::FreeChannel() {
  for (int ch = 0; ch < kMaxVoices; ++ch) {
    bool ours = false;
    for (const auto& v : voices_.All()) ours |= v.channel == ch;
    if (!ours && !Mix_Playing(ch)) return ch;
  }
  // Every channel busy: the oldest voice makes room, as a new slap matters more.
  if (const Voice* oldest = voices_.Oldest()) {
    int ch = oldest->channel;
    uint64_t serial = oldest->serial;
    voices_.RemoveIf([&](const Voice& v) { return v.serial == serial; }, [&](const Voice& v) { Retire(v); });
    return ch;
  }
  return -1;
}

void SdlMixerAudioDevice::Retire(const Voice& v) {
  if (v.channel >= 0) Mix_HaltChannel(v.channel);
}

void SdlMixerAudioDevice::StartVoice(const PlayRequest& request, float volume) {
  Mix_Chunk* chunk = ChunkFor(request.clip);
  if (!chunk) return;
  int ch = FreeChannel();
  if (ch < 0) return;
  // Volume first, so the first buffer already plays at the right level.
  Mix_Volume(ch, MixerVolume(volume));
  if (Mix_PlayChannel(ch, chunk, 0) < 0) {
    LogWarning(std::string("audio: cannot play \"") + request.clip->Name() + "\": " + Mix_GetError());
    return;
  }
  voices_.Add({.sourceId = request.sourceId, .clip = request.clip,
               .volumeScale = ClampVolume(request.volumeScale), .volume = volume, .channel = ch});
}

void SdlMixerAudioDevice::StopSource(uint64_t sourceId) {
  voices_.RemoveIf([&](const Voice& v) { return v.sourceId == sourceId; }, [&](const Voice& v) { Retire(v); });
}

void SdlMixerAudioDevice::SetSourceVolume(uint64_t sourceId, float volume) {
  voices_.SetSourceVolume(sourceId, volume, [](const Voice& v) { Mix_Volume(v.channel, MixerVolume(v.volume)); });
}

void SdlMixerAudioDevice::SetPaused(bool paused) {
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

int SdlMixerAudioDevice::ChannelVolumeOf(uint64_t sourceId) const {
  for (const auto& v : voices_.All())
    if (v.sourceId == sourceId) return Mix_Volume(v.channel, -1);
  return -1;
}

void SdlMixerAudioDevice::Update(World&) {
  if (!notice_.empty()) Log(std::exchange(notice_, {}));
  // Paused channels still count as playing, so pausing keeps every voice.
  voices_.RemoveIf([](const Voice& v) { return !Mix_Playing(v.channel); }, [](const Voice&) {});
  std::erase_if(chunks_, [&](auto& entry) {
    if (!entry.second.clip.expired()) return false;
    Mix_FreeChunk(entry.second.chunk);
    return true;
  });
}

namespace {

/// The device that opened, or the silent fallback with the reason.
struct Opened {
  std::unique_ptr<AudioDevice> device;
  bool audible = false;  ///< a real device, not the fallback
};

Opened OpenOrSilence() {
  std::string error;
  if (auto device = SdlMixerAudioDevice::Open(&error)) return {std::move(device), true};
  return {std::make_unique<NullAudioDevice>("audio: no sound device (" + error + "); playing silently"), false};
}

/// The desktop's sound: silent while the device opens on a thread of its own,
/// then every call goes to the device that opened (or the silent fallback);
/// the swap happens in Update, on the frame loop's thread. The opening starts
/// once the first frame is up: on a two-core machine it would otherwise take a
/// core from the window's first picture. Once a device has opened, the
/// synthesised clips are made on another thread; the silent fallback plays
/// clips that carry only their lengths, so none are made for it. The browser
/// has no threads: its device opens at once and it makes one clip a frame.
class DesktopAudioDevice final : public AudioDevice {
 public:
#ifdef __EMSCRIPTEN__
  DesktopAudioDevice() : opened_(true) {
    Opened opened = OpenOrSilence();
    current_ = std::move(opened.device);
    clipsMade_ = !opened.audible;
  }
#else
  DesktopAudioDevice() = default;
  ~DesktopAudioDevice() override {
    if (opening_.valid()) opening_.wait();
    if (clips_.valid()) clips_.wait();
  }
#endif

  void StopSource(uint64_t sourceId) override { current_->StopSource(sourceId); }
  void SetSourceVolume(uint64_t sourceId, float volume) override { current_->SetSourceVolume(sourceId, volume); }
  int PlayingVoices(uint64_t sourceId) const override { return current_->PlayingVoices(sourceId); }
  int PlayingVoices() const override { return current_->PlayingVoices(); }
  void SetPaused(bool paused) override {
    paused_ = paused;
    current_->SetPaused(paused);
  }
  std::string_view BackendName() const override { return current_->BackendName(); }
  /// Until the device has opened, clips as an open device would play them.
  AudioClipPtr SynthClip(std::string_view name) const override {
    return opened_ ? current_->SynthClip(name) : audio::SynthClip(name);
  }

  void Update(World& world) override {
#ifdef __EMSCRIPTEN__
    if (!clipsMade_) clipsMade_ = !audio::MakeNextSynthClip();
#else
    // Update runs before the frame's render: the second one comes after the first picture.
    if (++updates_ == 2) StartOpening();
    if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      Opened opened = opening_.get();
      current_ = std::move(opened.device);
      current_->SetPaused(paused_);
      opened_ = true;
      if (opened.audible) clips_ = std::async(std::launch::async, [] { while (audio::MakeNextSynthClip()) {} });
    }
#endif
    // The lines about what opened go out from here: the program installs its
    // log sinks only after it has made the devices.
    current_->Update(world);
  }

 protected:
  void StartVoice(const PlayRequest& request, float volume) override { StartVoiceOn(*current_, request, volume); }

 private:
#ifndef __EMSCRIPTEN__
  void StartOpening() {
    opening_ = std::async(std::launch::async, [] {
      Opened opened = OpenOrSilence();
      SDL_TLSCleanup();  // SDL keeps its error text per thread; this one ends here
      return opened;
    });
  }

  int updates_ = 0;
  std::future<Opened> opening_;
  std::future<void> clips_;
#endif
  std::unique_ptr<AudioDevice> current_ = std::make_unique<NullAudioDevice>();
  bool opened_ = false;  ///< current_ is the device that opened, or the fallback
#ifdef __EMSCRIPTEN__
  bool clipsMade_ = false;
#endif
  bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateDesktopAudio() { return std::make_unique<DesktopAudioDevice>(); }

}  // namespace pc
