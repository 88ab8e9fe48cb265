// The sound player's clip table and sources, and the haptic pulses with the
// player's switch off and on, the continuous one under slow motion included.
#include "game/presentation/audio_manager.h"
#include "game/presentation/haptic_manager.h"
#include "game/presentation/presentation_fixture.h"

namespace game {
namespace {

using Clip = AudioManager::ClipName;
using testing::PresentationWorld;

struct Sound : PresentationWorld {
  AudioManager* audio = nullptr;
  pc::AudioClipPtr first = pc::AudioClip::FromFloat("first", 1, 44100, std::vector<float>(441, 0.1f));
  pc::AudioClipPtr second = pc::AudioClip::FromFloat("second", 1, 44100, std::vector<float>(441, 0.1f));
  void SetUp() override {
    PresentationWorld::SetUp();
    // Two entries for CHEER: only the first may ever play. POWERUP has none.
    audio = &world->CreateObject("AudioManager")
                 .AddComponent<AudioManager>(std::vector<AudioManager::CustomClip>{
                     {Clip::CHEER, first}, {Clip::CHEER, second}, {Clip::FALL, second}, {Clip::SLAP_MISS, first}});
  }
};

TEST_F(Sound, TheFirstEntryOfANamePlaysOnTheNamedSourceAndAMissingNameIsSilent) {
  audio->PlayBg(Clip::CHEER);
  audio->PlayClip(Clip::CHEER);
  audio->PlayEffects(Clip::CHEER);
  audio->PlayEffects(Clip::POWERUP);  // no entry: nothing, and no error
  ASSERT_EQ(Count("sound"), 3);
  EXPECT_EQ(Count("sound", "clip", "first"), 3);
  EXPECT_EQ(events[0].second["source"], "BgSource");
  EXPECT_EQ(events[1].second["source"], "ClipSource");
  EXPECT_EQ(events[2].second["source"], "EffectsSource");
}

TEST_F(Sound, FallTurnsItsSourceDownForGood) {
  auto& own = world->CreateObject("Spectator").AddComponent<pc::AudioSource>();
  audio->PlayEffects(Clip::FALL, own);
  audio->PlayEffects(Clip::SLAP_MISS, own);
  ASSERT_EQ(Count("sound"), 2);
  EXPECT_FLOAT_EQ(events[0].second["volume"].get<float>(), 0.3f);
  EXPECT_FLOAT_EQ(events[1].second["volume"].get<float>(), 0.3f) << "later sounds stay down";
  EXPECT_FLOAT_EQ(audio->effectsAudioSource->Volume(), 1.0f) << "only the given source";
}

using Haptic = PresentationWorld;
/// Something to run the continuous routine on.
struct Host : pc::Component {};

TEST_F(Haptic, FiveKindsWhenOnAndNothingAtAllWhenOff) {
  // A host for the continuous routine.
  auto& host = world->CreateObject("Host").AddComponent<Host>();
  auto all = [&] {
    HapticManager::HaptickLight();
    HapticManager::HaptickMedium();
    HapticManager::HaptickHeavy();
    HapticManager::HapticSuccess();
    HapticManager::HapticFailure();
    host.StartCoroutine(HapticManager::ContinousHaptic(*world, 0.2f));
    Seconds(0.5f);
  };
  record.SetHaptic(false);
  all();
  EXPECT_EQ(Count("haptic"), 0);

  record.SetHaptic(true);
  all();
  for (const char* kind : {"light", "heavy", "success", "failure"}) EXPECT_EQ(Count("haptic", "kind", kind), 1) << kind;
  EXPECT_GT(Count("haptic", "kind", "medium"), 10) << "one, then one a frame for 0.2 s";
}

TEST_F(Haptic, ContinuousPulsesStretchWithSlowMotion) {
  auto& host = world->CreateObject("Host").AddComponent<Host>();
  world->SetTimeScale(0.1f);
  pc::RoutineHandle h = host.StartCoroutine(HapticManager::ContinousHaptic(*world, 1));
  int frames = 0;
  while (h.IsRunning() && frames < 1000) {
    Frame();
    ++frames;
  }
  // One second of game time at a tenth of the speed: ten real seconds, a pulse a frame.
  EXPECT_NEAR(frames, 600, 2);
  EXPECT_NEAR(Count("haptic", "kind", "medium"), 600, 2);
}

}  // namespace
}  // namespace game
