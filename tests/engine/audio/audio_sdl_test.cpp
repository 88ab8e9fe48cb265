// The SDL2_mixer device against SDL's file-writing "disk" driver: real
// mixing, real channels, and the mixed output read back from the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/audio_sdl.h"
#include "platform/log.h"
#include "platform/services.h"

namespace {

using pc::AudioClip;
using pc::PlayRequest;

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out = std::filesystem::temp_directory_path() / ("palmclash_mix_" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    device = pc::SdlMixerAudioDevice::Open(&error);
    if (!device) GTEST_SKIP() << "SDL's disk audio driver is not available: " << error;
  }
  void TearDown() override {
    device.reset();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove(out);
  }
  void WaitUntilQuiet(pc::World& world) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (device->PlayingVoices() > 0 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      device->Update(world);
    }
  }

  std::filesystem::path out;
  std::string error;
  std::unique_ptr<pc::SdlMixerAudioDevice> device;
};

TEST_F(SdlAudioTest, OverlappingVoicesGetTheirOwnChannelsAndVolumes) {
  pc::Services services;
  pc::World world{services};
  // A 48 kHz stereo clip exercises the conversion to the device's format.
  std::vector<float> tone(48000 / 5 * 2);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(0.06f * float(i / 2));
  auto clip = AudioClip::FromFloat("tone", 2, 48000, tone);

  ASSERT_TRUE(device->Play({.sourceId = 7, .sourceName = "Effects", .clip = clip, .sourceVolume = 0.5f,
                            .volumeScale = 0.6f}));
  ASSERT_TRUE(device->Play({.sourceId = 7, .sourceName = "Effects", .clip = clip}));
  ASSERT_TRUE(device->Play({.sourceId = 8, .sourceName = "Bg", .clip = clip}));
  EXPECT_EQ(device->PlayingVoices(7), 2);
  EXPECT_EQ(device->PlayingVoices(), 3);
  EXPECT_EQ(device->ChannelVolumeOf(7), 38);  // 0.3 of 128

  device->SetSourceVolume(7, 1.0f);
  EXPECT_EQ(device->ChannelVolumeOf(7), 77);  // the first voice keeps its 0.6 scale
  device->StopSource(8);
  EXPECT_EQ(device->PlayingVoices(8), 0);

  WaitUntilQuiet(world);
  EXPECT_EQ(device->PlayingVoices(), 0);
  device.reset();  // closes the device, flushing the file

  std::ifstream in(out, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(bytes.size(), 4000u);
  int16_t loudest = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    int16_t s;
    std::memcpy(&s, &bytes[i], 2);
    loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(s)));
  }
  EXPECT_GT(loudest, 8000) << "the mixed tone reached the output";
}

// SDL's audio starts, but no output opens (the disk driver cannot make its
// file): the open fails as on a machine without a sound card, and without
// ever loading the mixer's library and the dozen it brings.
bool MixerLibraryMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string mapped((std::istreambuf_iterator<char>(maps)), {});
  return mapped.find("libSDL2_mixer") != std::string::npos;
}

TEST(SdlMixerAudio, AFailedOutputLeavesTheMixerLibraryUnloaded) {
  const bool mappedBefore = MixerLibraryMapped();  // by an earlier test in this process
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/palmclash.raw", 1);
  std::string error;
  auto device = pc::SdlMixerAudioDevice::Open(&error);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  EXPECT_EQ(device, nullptr);
  EXPECT_NE(error.find("SDL_OpenAudioDevice"), std::string::npos) << error;
  if (mappedBefore) GTEST_SKIP() << "an earlier test in this process loaded the mixer";
  EXPECT_FALSE(MixerLibraryMapped());
}

TEST(DesktopAudio, FallsBackToSilenceWithOneLogLineWhenNoDeviceOpens) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  std::vector<std::string> lines;
  int sink = pc::AddLogSink([&](std::string_view line) { lines.emplace_back(line); });
  auto device = pc::CreateDesktopAudio();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->BackendName(), "null");

  // The device opens beside the first frames; the program adds its log sinks
  // after making the devices, so the line waits for a frame.
  pc::Services services;
  pc::World world{services};
  world.AddSystem(device.get());
  EXPECT_TRUE(lines.empty());
  for (int i = 0; i < 500 && lines.empty(); ++i) {
    world.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  world.Step(1.0f / 60);
  unsetenv("SDL_AUDIODRIVER");
  pc::RemoveLogSink(sink);
  EXPECT_EQ(device->BackendName(), "null");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no sound device"), std::string::npos) << lines[0];
  // Nothing will be heard: its clips are the lengths of the real ones, no samples.
  auto clip = device->SynthClip("cheer");
  auto heard = pc::audio::SynthClip("cheer");
  ASSERT_TRUE(clip && heard);
  EXPECT_TRUE(clip->Samples().empty());
  EXPECT_EQ(clip->Frames(), heard->Frames());
  EXPECT_EQ(clip->Channels(), heard->Channels());
}

TEST(DesktopAudio, ClipsCarrySamplesWhileTheDeviceOpensAndOnceItHasOpened) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = pc::CreateDesktopAudio();
  EXPECT_FALSE(device->SynthClip("slap_ko")->Samples().empty()) << "it may open yet";
  pc::Services services;
  pc::World world{services};
  world.AddSystem(device.get());
  for (int i = 0; i < 500 && device->BackendName() == "null"; ++i) {
    world.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  unsetenv("SDL_AUDIODRIVER");
  if (device->BackendName() != "sdl_mixer") GTEST_SKIP() << "SDL's dummy audio driver did not open";
  EXPECT_FALSE(device->SynthClip("coins")->Samples().empty());
}

}  // namespace
