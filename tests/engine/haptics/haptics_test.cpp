/*
 * Checks vibration feedback at three levels: the pattern data, the trace event a pulse leaves, and
 * the motor commands that reach a controller through SDL. The SDL test moves time itself by
 * calling Advance, so pattern timing is checked without real waiting. The desktop test follows the
 * change of backend across two calls to Update, and the SDL test skips itself where SDL offers no
 * controllers or no virtual ones.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "engine/core/diagnostics.h"
#include "engine/haptics/haptics_sdl.h"
#include "platform/haptics.h"
#include "platform/services.h"

namespace {

using Kind = pc::Haptics::Kind;
using nlohmann::json;

constexpr std::pair<Kind, const char*> kKinds[] = {
    {Kind::Light, "light"}, {Kind::Medium, "medium"}, {Kind::Heavy, "heavy"},
    {Kind::Success, "success"}, {Kind::Failure, "failure"},
};

// Each comparison adds 0 or 1, so an entry of zero length does not count as a buzz.
int Buzzes(Kind k) {
  int n = 0;
  for (const auto& b : pc::Haptics::PatternOf(k)) n += b.durationMs > 0;
  return n;
}

/// Motor strength times length: how much a pulse is felt.
double Weight(Kind k) {
  double w = 0;
  // The cast makes the whole product floating point, so strong motors times a long duration cannot
  // overflow an integer.
  for (const auto& b : pc::Haptics::PatternOf(k)) w += (double(b.lowMotor) + b.highMotor) * b.durationMs;
  return w;
}

TEST(Haptics, EveryPulseIsReportedByItsKindsName) {
  std::vector<json> events;
  pc::SetTraceSink([&](std::string_view name, const json& f) {
    if (name == "haptic") events.push_back(f);
  });
  auto haptics = pc::CreateNullHaptics();
  for (auto [kind, name] : kKinds) {
    EXPECT_EQ(pc::Haptics::KindName(kind), name);
    haptics->Pulse(kind);
    // back() on an empty vector is undefined, so the test stops here if the pulse left no event.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (json{{"kind", name}}));
  }
  // Five kinds pulsed once each must leave five events; a kind reported twice would pass the check
  // on back() and only show here.
  EXPECT_EQ(events.size(), std::size(kKinds));
  pc::ClearTraceSink();
}

TEST(Haptics, ImpactsGrowWithWeightAndNotificationsAreRhythms) {
  for (Kind k : {Kind::Light, Kind::Medium, Kind::Heavy}) EXPECT_EQ(Buzzes(k), 1);
  EXPECT_LT(Weight(Kind::Light), Weight(Kind::Medium));
  EXPECT_LT(Weight(Kind::Medium), Weight(Kind::Heavy));
  EXPECT_GE(Buzzes(Kind::Success), 2);
  EXPECT_GE(Buzzes(Kind::Failure), 2);
  // The counts must differ, since rhythm is what tells the two notifications apart by touch.
  EXPECT_NE(Buzzes(Kind::Success), Buzzes(Kind::Failure));
}

// A virtual controller stands in for a real one: SDL calls our rumble hook
// exactly as a pad's driver would be called.
struct RumbleLog {
  std::vector<std::pair<uint16_t, uint16_t>> calls;
};

// Returning 0 tells SDL that the rumble was accepted; userdata is the pointer set in the joystick
// description.
int RecordRumble(void* userdata, Uint16 low, Uint16 high) {
  static_cast<RumbleLog*>(userdata)->calls.emplace_back(low, high);
  return 0;
}

TEST(SdlHaptics, PatternsPlayOutOnTheControllersMotorsOverTime) {
  std::string error;
  auto haptics = pc::SdlHaptics::Open(&error);
  if (!haptics) GTEST_SKIP() << "no SDL game-controller support: " << error;

  haptics->Pulse(Kind::Heavy);  // nothing connected yet: no crash, nothing felt
  EXPECT_FALSE(haptics->HasController());

  RumbleLog log;
  SDL_VirtualJoystickDesc desc;
  // Zeroing leaves each callback that is not set below as null.
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = 6;
  desc.nbuttons = 15;
  desc.name = "Test Pad";
  // SDL keeps this pointer and hands it to RecordRumble, so the log must outlive the attached pad.
  desc.userdata = &log;
  desc.Rumble = RecordRumble;
  int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) GTEST_SKIP() << "no virtual controllers: " << SDL_GetError();

  // No call announces the new pad: it has to be picked up without help after the attach.
  haptics->Pulse(Kind::Heavy);
  EXPECT_TRUE(haptics->HasController());
  const auto& heavy = pc::Haptics::PatternOf(Kind::Heavy)[0];
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0], std::make_pair(heavy.lowMotor, heavy.highMotor));

  // Success: the first buzz at once, the second only after its gap.
  log.calls.clear();
  const auto& success = pc::Haptics::PatternOf(Kind::Success);
  haptics->Pulse(Kind::Success);
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0], std::make_pair(success[0].lowMotor, success[0].highMotor));
  haptics->Advance(success[0].durationMs);
  // The buzz has run its length but the gap has not, so one call is still right. A zero-strength
  // stop command would show up here as a second entry.
  EXPECT_EQ(log.calls.size(), 1u);
  haptics->Advance(success[0].gapAfterMs);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[1], std::make_pair(success[1].lowMotor, success[1].highMotor));
  // Going far past the end must neither repeat the pattern nor add a call.
  haptics->Advance(1000);
  EXPECT_EQ(log.calls.size(), 2u);

  SDL_JoystickDetachVirtual(index);
  haptics->Pulse(Kind::Light);
  EXPECT_FALSE(haptics->HasController());
}

TEST(DesktopHaptics, ControllersStartAfterTheFirstFrame) {
  pc::Services services;
  pc::World world(services);
  auto haptics = pc::CreateDesktopHaptics();
  haptics->Pulse(Kind::Heavy);  // before any frame: reported, nothing to feel
  haptics->Update(world);
  EXPECT_EQ(haptics->BackendName(), "null") << "the first frame does not wait on SDL's controllers";
  haptics->Update(world);
  std::string error;
  // Whether SDL works depends on the machine, so the test opens it separately to learn which
  // backend name to expect.
  const bool sdl = pc::SdlHaptics::Open(&error) != nullptr;
  EXPECT_EQ(haptics->BackendName(), sdl ? "sdl_controller" : "null");
  haptics->Pulse(Kind::Light);
}

}  // namespace
