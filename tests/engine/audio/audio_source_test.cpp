// Sources on scene objects playing through the silent device: the same voice
// bookkeeping the SDL device uses, observable without a sound card.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_null.h"
#include "engine/core/diagnostics.h"
#include "platform/audio.h"
#include "platform/services.h"

namespace {

using nlohmann::json;
using pc::AudioClip;
using pc::AudioClipPtr;
using pc::AudioSource;

// The samples are a constant 0.1, since these tests look at a clip's length and name, not its
// sound. 0.5 s gives 22050 samples.
AudioClipPtr Tone(std::string name, double seconds) {
  return AudioClip::FromFloat(std::move(name), 1, 44100,
                              std::vector<float>(static_cast<size_t>(seconds * 44100), 0.1f));
}

// Joins sources, world and silent device, and gathers each "sound" trace event in sounds, so a
// test can compare what plays with what was reported.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services.audio = &device;
    // As a system of the world the device moves on with world.Step, so voices end by stepping and
    // no test has to wait.
    world.AddSystem(&device);
    pc::SetTraceSink([this](std::string_view name, const json& fields) {
      if (name == "sound") sounds.push_back(fields);
    });
  }
  // The sink captures this fixture, so it must go before the fixture does.
  void TearDown() override { pc::ClearTraceSink(); }

  AudioSource& NewSource(const char* name) { return world.CreateObject(name).AddComponent<AudioSource>(); }
  void RunFor(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) world.Step(1.0f / 60);
  }

  // Declared before the world, so it is destroyed after it.
  pc::NullAudioDevice device;
  pc::Services services;
  pc::World world{services};
  std::vector<json> sounds;
  AudioClipPtr blip = Tone("blip", 0.1), hum = Tone("hum", 0.5);
};

TEST_F(AudioSourceTest, OverlappingPlaysEachRunTheirOwnLength) {
  auto& src = NewSource("ClipSource");
  src.PlayOneShot(hum);
  src.PlayOneShot(blip);
  src.PlayOneShot(blip);
  EXPECT_EQ(src.PlayingVoices(), 3);
  EXPECT_TRUE(src.IsPlaying());

  RunFor(0.2);
  // After 12 steps (0.2 s) both 0.1 s blips are over and the 0.5 s hum has 0.3 s left; the next
  // 0.35 s ends it.
  EXPECT_EQ(src.PlayingVoices(), 1);
  RunFor(0.35);
  EXPECT_FALSE(src.IsPlaying());

  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0], (json{{"clip", "hum"}, {"source", "ClipSource"}, {"volume", 1.0}}));
  EXPECT_EQ(sounds[2]["clip"], "blip");
}

TEST_F(AudioSourceTest, SoundsRunOnRealTimeAndHoldWhilePaused) {
  auto& src = NewSource("Effects");
  world.SetTimeScale(0.1f);  // slow motion must not stretch a sound
  src.PlayOneShot(blip);
  // On scaled time these 0.15 s would count as 0.015 s and the 0.1 s blip would still be running.
  RunFor(0.15);
  EXPECT_FALSE(src.IsPlaying());

  src.PlayOneShot(blip);
  device.SetPaused(true);
  // Ten times the blip's length, so only the pause can be keeping it alive.
  RunFor(1);
  EXPECT_TRUE(src.IsPlaying());
  device.SetPaused(false);
  RunFor(0.15);
  EXPECT_FALSE(src.IsPlaying());
}

TEST_F(AudioSourceTest, VolumeScalesEveryVoiceOfTheSourceIncludingPlayingOnes) {
  auto& src = NewSource("Coin");
  src.SetVolume(0.5f);
  src.PlayOneShot(hum, 0.6f);
  ASSERT_EQ(device.Voices().size(), 1u);
  EXPECT_NEAR(device.Voices()[0].volume, 0.3f, 1e-6);
  // The comparison is exact: a float 0.3 widened to double is about 0.30000001 and would fail, so
  // the traced volume has to be the plain decimal.
  EXPECT_EQ(sounds.back()["volume"], 0.3);

  // Lowering the source (as a fall does) reaches the voice already playing
  // and stays for the next play.
  src.SetVolume(0.3f);
  src.PlayOneShot(blip);
  auto voices = device.Voices();
  ASSERT_EQ(voices.size(), 2u);
  // The playing voice keeps its own scale, 0.3 * 0.6 = 0.18, while the new one plays at the
  // default scale and gets 0.3.
  EXPECT_NEAR(voices[0].volume, 0.18f, 1e-6);
  EXPECT_NEAR(voices[1].volume, 0.3f, 1e-6);
  EXPECT_EQ(sounds.back()["volume"], 0.3);

  struct Case { float set, read; };
  // Out-of-range values go to the nearer bound, NaN counts as silence, and a value in range is
  // kept.
  for (auto [set, read] : {Case{-1, 0}, Case{2, 1}, Case{NAN, 0}, Case{0.75f, 0.75f}}) {
    src.SetVolume(set);
    EXPECT_EQ(src.Volume(), read) << set;
  }
  src.SetVolume(1);
  src.PlayOneShot(blip, 7);  // a play's scale is clamped too
  EXPECT_EQ(sounds.back()["volume"], 1.0);
}

TEST_F(AudioSourceTest, NothingPlaysOrIsReportedWithoutSomethingToPlay) {
  auto& src = NewSource("Bg");
  src.PlayOneShot(nullptr);
  src.PlayOneShot(AudioClip::FromFloat("empty", 1, 44100, {}));

  auto& disabled = NewSource("Disabled");
  disabled.SetEnabled(false);
  disabled.PlayOneShot(blip);

  auto& hidden = NewSource("Hidden");
  hidden.gameObject().SetActive(false);
  hidden.PlayOneShot(blip);

  pc::Services noAudio;
  pc::World quiet{noAudio};
  auto& orphan = quiet.CreateObject("NoDevice").AddComponent<AudioSource>();
  orphan.PlayOneShot(blip);
  EXPECT_FALSE(orphan.IsPlaying());

  // None of the five plays may reach the device or leave a trace event.
  EXPECT_EQ(device.PlayingVoices(), 0);
  EXPECT_TRUE(sounds.empty());
}

TEST_F(AudioSourceTest, StoppingDisablingOrDestroyingSilencesOnlyThatSource) {
  auto& a = NewSource("A");
  auto& b = NewSource("B");
  auto& c = NewSource("C");
  for (auto* s : {&a, &b, &c}) s->PlayOneShot(hum);

  a.Stop();
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_TRUE(b.IsPlaying());

  b.SetEnabled(false);
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_EQ(device.PlayingVoices(), 1);

  world.Destroy(c.gameObject());
  // One step is far shorter than the 0.5 s hum, so the voice cannot have ended by itself.
  world.Step(1.0f / 60);
  EXPECT_EQ(device.PlayingVoices(), 0);
}

TEST_F(AudioSourceTest, APlayBeyondTheVoiceLimitReplacesTheOldest) {
  auto& src = NewSource("Crowd");
  // The <= makes one play more than the limit. Each clip lasts 1 s and the world is not stepped,
  // so c0 can only leave by being replaced.
  for (int i = 0; i <= pc::AudioDevice::kMaxVoices; ++i) src.PlayOneShot(Tone("c" + std::to_string(i), 1));
  auto voices = device.Voices();
  ASSERT_EQ(static_cast<int>(voices.size()), pc::AudioDevice::kMaxVoices);
  EXPECT_EQ(voices.front().clip, "c1");
  EXPECT_EQ(voices.back().clip, "c" + std::to_string(pc::AudioDevice::kMaxVoices));
  // The replaced voice was reported too, when it started.
  EXPECT_EQ(static_cast<int>(sounds.size()), pc::AudioDevice::kMaxVoices + 1);
}

}  // namespace
