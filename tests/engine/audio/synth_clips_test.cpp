// The synthesised clips are all the game has for sound, so check what an ear
// would catch: silence, clipping, clicks at the ends, a lopsided waveform,
// wrong lengths, and clips that change between runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>

#include "engine/audio/audio_null.h"
#include "engine/audio/synth_clips.h"
#include "platform/audio.h"

namespace {

using pc::AudioClip;
using pc::AudioClipPtr;

// What one clip must satisfy; both length bounds are inclusive.
struct ClipCase {
  const char* name;
  double minSeconds, maxSeconds;
  int channels;
};

// A new synthesised clip needs a row here, or the check of SynthClipNames in the first test fails.
constexpr ClipCase kClips[] = {
    {"slap_okay", 0.15, 0.3, 1},   {"slap_great", 0.2, 0.45, 1}, {"slap_perfect", 0.5, 1.0, 1},
    {"slap_ko", 0.5, 1.2, 1},      {"slap_miss", 0.2, 0.5, 1},   {"fly", 0.9, 2.0, 1},
    {"cheer", 1.3, 1.8, 2},        {"coins", 0.3, 0.8, 1},       {"powerup", 0.5, 1.2, 1},
    {"player_ko", 0.8, 1.6, 1},    {"fall", 0.5, 1.2, 1},
};

float Peak(const AudioClip& c) {
  float p = 0;
  for (float s : c.Samples()) p = std::max(p, std::fabs(s));
  return p;
}

double Rms(const AudioClip& c) {
  double sum = 0;
  for (float s : c.Samples()) sum += double(s) * s;
  // The max keeps an empty clip from dividing by zero; it yields 0.
  return std::sqrt(sum / std::max<size_t>(c.Samples().size(), 1));
}

/// Mono view (channels averaged) of frames [from, to) seconds.
std::vector<float> Mono(const AudioClip& c, double from = 0, double to = 1e9) {
  auto s = c.Samples();
  int ch = c.Channels();
  auto first = static_cast<int64_t>(from * c.SampleRate());
  // The default end of 1e9 s is about 4.4e13 frames at 44100 Hz, too many for 32 bits, hence
  // int64_t; min then cuts it to the clip. The start is not clamped at zero, so it must not be
  // negative.
  auto last = std::min<int64_t>(c.Frames(), static_cast<int64_t>(to * c.SampleRate()));
  std::vector<float> out;
  for (int64_t i = first; i < last; ++i) {
    float v = 0;
    // Samples are interleaved: in stereo, frame 3 lies at indexes 6 and 7.
    for (int k = 0; k < ch; ++k) v += s[i * ch + k];
    out.push_back(v / ch);
  }
  return out;
}

/// Energy at one frequency (Goertzel), normalised by length.
double ToneEnergy(const std::vector<float>& x, double freq, int rate) {
  // A two-step recurrence tuned to freq; s1 and s2 hold its last two values, from which the
  // squared magnitude follows without a full transform.
  double w = 2 * std::numbers::pi * freq / rate, coeff = 2 * std::cos(w), s1 = 0, s2 = 0;
  for (float v : x) {
    double s0 = v + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // Dividing by the squared length makes windows of different lengths comparable: a steady sine of
  // amplitude A gives about A * A / 4. An empty window would be 0/0, so callers must pass samples.
  return (s1 * s1 + s2 * s2 - coeff * s1 * s2) / (double(x.size()) * x.size());
}

/// Energy of the first difference over the energy: grows with the share of
/// high frequencies, a crude but steady brightness measure.
double Brightness(const std::vector<float>& x) {
  // The ratio does not depend on loudness. For a plain tone it is close to the square of the phase
  // step: 441 Hz at 44100 Hz steps 0.063 per sample and gives about 0.004, and doubling the pitch
  // about quadruples that.
  double all = 0, diff = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    all += double(x[i]) * x[i];
    diff += double(x[i] - x[i - 1]) * (x[i] - x[i - 1]);
  }
  return all > 0 ? diff / all : 0;
}

/// Sign changes per sample: twice the pitch of a plain tone, over the rate.
double CrossingRate(const std::vector<float>& x) {
  int n = 0;
  // Zero counts as positive, so silence has no crossings. A 441 Hz tone changes sign 882 times a
  // second, or 0.02 per sample at 44100 Hz.
  for (size_t i = 1; i < x.size(); ++i) n += (x[i - 1] < 0) != (x[i] < 0);
  // With no samples, size() - 1 would wrap round to a huge number, so short inputs return 0 first.
  return x.size() > 1 ? double(n) / (x.size() - 1) : 0;
}

TEST(SynthClips, EveryClipIsAudibleCleanAndOfItsLength) {
  std::set<std::string> tested;
  for (const auto& c : kClips) {
    SCOPED_TRACE(c.name);
    tested.insert(c.name);
    AudioClipPtr clip = pc::audio::SynthClip(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), c.name);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_GE(clip->Duration(), c.minSeconds);
    EXPECT_LE(clip->Duration(), c.maxSeconds);

    float peak = Peak(*clip);
    EXPECT_LE(peak, 0.9f) << "under -1 dBFS, leaving room for overlapping plays";
    EXPECT_GE(peak, 0.4f) << "normalised, not left quiet";
    EXPECT_GT(Rms(*clip), 0.02);

    auto s = clip->Samples();
    // Channels are checked one by one, since opposite offsets on left and right would cancel in an
    // average.
    for (int ch = 0; ch < c.channels; ++ch) {
      double sum = 0;
      for (size_t i = ch; i < s.size(); i += c.channels) sum += s[i];
      EXPECT_LT(std::fabs(sum / clip->Frames()), 1e-4) << "DC offset on channel " << ch;
      EXPECT_LT(std::fabs(s[ch]), 1e-3f) << "click at the start";
      // Picks this channel's sample in the last frame: with 8 stereo samples, indexes 6 and 7.
      EXPECT_LT(std::fabs(s[s.size() - c.channels + ch]), 1e-3f) << "click at the end";
    }
  }
  // The loop above proves that each row has a clip; this proves the reverse, that each known clip
  // has a row.
  for (auto name : pc::audio::SynthClipNames()) EXPECT_TRUE(tested.count(std::string(name))) << name;
  EXPECT_EQ(pc::audio::SynthClip("slap_hard"), nullptr);
  EXPECT_EQ(pc::audio::SynthClip(""), nullptr);
}

TEST(SynthClips, SameSamplesEveryTimeAndOneSharedCopy) {
  for (auto name : pc::audio::SynthClipNames()) {
    SCOPED_TRACE(std::string(name));
    auto a = pc::synth::RenderClip(name), b = pc::synth::RenderClip(name);
    // Must stop the test on a mismatch, because std::equal below takes no end for the second range
    // and would read past it.
    ASSERT_EQ(a->Samples().size(), b->Samples().size());
    EXPECT_TRUE(std::equal(a->Samples().begin(), a->Samples().end(), b->Samples().begin()));
    // Compares pointers, not samples: repeated requests must return the same object, whereas
    // RenderClip was called twice above to compare two renders.
    EXPECT_EQ(pc::audio::SynthClip(name), pc::audio::SynthClip(name));
  }
}

// The silent device plays clips that carry only their length: a voice there
// must last exactly as long as the made clip would.
TEST(SynthClips, TheSilentDevicesClipsHaveTheMadeOnesLengths) {
  pc::NullAudioDevice silent;
  for (auto name : pc::audio::SynthClipNames()) {
    SCOPED_TRACE(std::string(name));
    auto made = pc::synth::RenderClip(name), bare = silent.SynthClip(name);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->Name(), made->Name());
    EXPECT_EQ(bare->Frames(), made->Frames());
    EXPECT_EQ(bare->Channels(), made->Channels());
    EXPECT_EQ(bare->SampleRate(), made->SampleRate());
    EXPECT_TRUE(bare->Samples().empty());
  }
  EXPECT_EQ(silent.SynthClip("no_such_clip"), nullptr);
}

TEST(SynthClips, GradesAndTunesSoundLikeTheirNames) {
  auto okay = pc::audio::SynthClip("slap_okay");
  auto perfect = pc::audio::SynthClip("slap_perfect");
  // The perfect slap is brighter in its attack and rings on longer.
  EXPECT_GT(Brightness(Mono(*perfect, 0, 0.03)), Brightness(Mono(*okay, 0, 0.03)));
  EXPECT_GT(perfect->Duration(), okay->Duration() * 2);

  // Coins: a lower ping, then a fourth above it.
  auto coins = pc::audio::SynthClip("coins");
  // The windows leave a gap from 0.07 to 0.1 s, so each holds one ping. Comparing two frequencies
  // within the same window keeps the loudness of the pings out of the result.
  auto first = Mono(*coins, 0.01, 0.07), second = Mono(*coins, 0.1, 0.3);
  EXPECT_GT(ToneEnergy(first, 987.77, 44100), 10 * ToneEnergy(first, 1318.51, 44100));
  EXPECT_GT(ToneEnergy(second, 1318.51, 44100), 10 * ToneEnergy(second, 987.77, 44100));

  // The knock-out tone falls (over two octaves before the body lands), and the
  // power-up climbs.
  auto ko = pc::audio::SynthClip("player_ko");
  // Two octaves down means a quarter of the crossings, so a factor of 3 leaves some room.
  EXPECT_GT(CrossingRate(Mono(*ko, 0.0, 0.1)), 3 * CrossingRate(Mono(*ko, 0.55, 0.7)));
  auto up = pc::audio::SynthClip("powerup");
  EXPECT_LT(CrossingRate(Mono(*up, 0.0, 0.05)), CrossingRate(Mono(*up, 0.2, 0.25)));
}

TEST(AudioClip, RejectsWhatNoDeviceCanPlay) {
  struct Bad {
    int channels, rate;
    std::vector<float> samples;
    const char* says;
  };
  // Each row breaks one rule, and its last field is a piece of the message expected. Three samples
  // cannot form whole stereo frames, and a bad sample is named by its index counted from 0.
  const Bad cases[] = {
      {3, 44100, {0, 0, 0}, "3 channels"},
      {1, 22050, {0}, "sample rate 22050"},
      {2, 48000, {0, 0, 0}, "do not split"},
      {1, 44100, {0, NAN, 0}, "sample 1"},
      {1, 44100, {INFINITY}, "not a finite"},
  };
  for (const auto& b : cases) {
    try {
      AudioClip::FromFloat("thud", b.channels, b.rate, b.samples);
      // Reached only when FromFloat did not throw.
      ADD_FAILURE() << "accepted: " << b.says;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("\"thud\""), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
  }

  // Four samples in two channels make two frames. Full scale is 32768, so 16384 reads as 0.5 and
  // -32768 as exactly -1.
  const int16_t pcm[] = {0, 16384, -32768, 32767};
  auto clip = AudioClip::FromInt16("pcm", 2, 48000, pcm);
  EXPECT_EQ(clip->Frames(), 2);
  EXPECT_DOUBLE_EQ(clip->Duration(), 2.0 / 48000);
  EXPECT_FLOAT_EQ(clip->Samples()[1], 0.5f);
  EXPECT_FLOAT_EQ(clip->Samples()[2], -1.0f);
  // The id belongs to the clip object: equal name and samples still give a different one.
  EXPECT_NE(clip->Id(), AudioClip::FromInt16("pcm", 2, 48000, pcm)->Id());
}

// Reads a little-endian number of up to 4 bytes; at + bytes must lie within b.
uint32_t Le(const std::vector<char>& b, size_t at, int bytes) {
  uint32_t v = 0;
  // Going through uint8_t stops a byte of 0x80 or more from being sign-extended over the higher
  // bits. 44100 is stored as 44 AC 00 00 in hex and reads as 0x44 + 0xAC00.
  for (int i = 0; i < bytes; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
  return v;
}

TEST(WriteWav, WritesPlayablePcmAndReportsFailure) {
  auto dir = std::filesystem::temp_directory_path() / "palmclash_wav_test";
  std::filesystem::create_directories(dir);
  auto clip = pc::audio::SynthClip("cheer");
  auto path = (dir / "cheer.wav").string();
  ASSERT_TRUE(pc::audio::WriteWav(*clip, path));

  std::ifstream in(path, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
  // A 44-byte header and two bytes per sample. It is an ASSERT because the reads below index into
  // the header.
  ASSERT_EQ(b.size(), 44 + clip->Samples().size() * 2);
  EXPECT_EQ(std::string(b.data(), 4), "RIFF");
  EXPECT_EQ(std::string(b.data() + 8, 8), "WAVEfmt ");
  EXPECT_EQ(Le(b, 22, 2), 2u);       // channels
  EXPECT_EQ(Le(b, 24, 4), 44100u);   // rate
  EXPECT_EQ(Le(b, 34, 2), 16u);      // bits
  EXPECT_EQ(Le(b, 40, 4), clip->Samples().size() * 2);

  // WriteWav has to return false for a missing folder, not create it.
  EXPECT_FALSE(pc::audio::WriteWav(*clip, (dir / "no_such_dir" / "x.wav").string()));
  std::filesystem::remove_all(dir);

  // PALMCLASH_WAV_DIR=some/dir writes every clip there, for listening.
  if (const char* out = std::getenv("PALMCLASH_WAV_DIR")) {
    std::filesystem::create_directories(out);
    for (auto name : pc::audio::SynthClipNames())
      EXPECT_TRUE(pc::audio::WriteWav(*pc::audio::SynthClip(name),
                                      (std::filesystem::path(out) / (std::string(name) + ".wav")).string()));
  }
}

}  // namespace
