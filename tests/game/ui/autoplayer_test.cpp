// The bot's watch over a game that stops answering.
#include <gtest/gtest.h>

#include "game/ui/automation_commands.h"
#include "platform/automation.h"
#include "platform/services.h"

namespace game {
namespace {

// Steps the world past twice the limit while paused, then to one second short of it, then over it.
// Only the last may report a failure.
TEST(AutoPlayer, AGameWithoutRoundEndsIsReportedStuckButPausedTimeDoesNotCount) {
  // The bot's report is shared state outside the world, so it is cleared before and after to keep
  // tests apart.
  pc::automation::ResetAll();
  pc::Services services;
  pc::World world(services);  // no game at all: no round will ever end
  AutoPlayer bot(3, 0.8f, bot_buttons::Policy::DeclineAll);
  world.AddSystem(&bot);
  auto run = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Step(1.0f / 60.0f);
  };
  world.NotifyPause(true);
  run(AutoPlayer::kStuckSeconds * 2);
  EXPECT_TRUE(pc::automation::Bot().failure.empty()) << "a paused game is not a stuck one";
  world.NotifyPause(false);
  run(AutoPlayer::kStuckSeconds - 1);
  EXPECT_TRUE(pc::automation::Bot().failure.empty());
  run(2);
  const std::string& failure = pc::automation::Bot().failure;
  EXPECT_NE(failure.find("the game is stuck: no round end in 300 s"), std::string::npos) << failure;
  EXPECT_NE(failure.find("seed 1"), std::string::npos) << failure;
  // The world was given a pointer to a local bot that is destroyed before it, so the bot is taken
  // out first.
  world.RemoveSystem(&bot);
  pc::automation::ResetAll();
}

}  // namespace
}  // namespace game
