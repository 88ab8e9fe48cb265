// The headless program played from the command line: a script of taps and
// slaps from the splash to a knock-out, and the bot playing whole rounds.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"

namespace scenario {
namespace {

TEST(ScreensRun, FromSplashToAKnockOutWithScriptCommandsOnly) {
  TempFolder dir;
  std::string script = dir.Write("ko.jsonl",
                                 "{\"wait_screen\": \"HOME_PANEL\"}\n"
                                 "{\"click\": \"StartButton\"}\n"
                                 "{\"wait_screen\": \"GAME_PLAY_PANEL\"}\n"
                                 "{\"tap\": [0, 0]}\n"
                                 "{\"slap\": [0, 0]}\n"
                                 "{\"wait_event\": \"ko\"}\n"
                                 "{\"wait_screen\": \"LEVEL_COMPLETE_PANEL\"}\n"
                                 "{\"quit\": true}\n");
  auto run = RunProgram({"--headless", "--data-dir", dir.File("data"), "--script", script, "--trace",
                         dir.File("trace.jsonl"), "--max-seconds", "120"},
                        dir.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  auto trace = ReadJsonLines(dir.File("trace.jsonl"));

  const std::vector<std::string> expected = {"SPLASH_PANEL", "HOME_PANEL", "GAME_PLAY_PANEL", "LEVEL_COMPLETE_PANEL"};
  EXPECT_EQ(EventTexts(trace, "screen", "name"), expected);

  // The meter went through both sweeps before the grade; the first fight is
  // the tutorial, whose slap on the spot is a power slap.
  const auto phases = EventTexts(trace, "meter", "phase");
  ASSERT_GE(phases.size(), 3u);
  EXPECT_EQ(phases[0], "horizontal");
  EXPECT_EQ(phases[1], "vertical");
  auto grades = EventsNamed(trace, "grade");
  ASSERT_EQ(grades.size(), 1u);
  EXPECT_EQ(grades[0]["hitType"], "POWER_SLAP");
  EXPECT_EQ(grades[0]["hitForce"], "KILL");
  EXPECT_TRUE(grades[0]["slowMotion"].get<bool>());
  auto ko = EventsNamed(trace, "ko");
  ASSERT_EQ(ko.size(), 1u);
  EXPECT_EQ(ko[0]["who"], "opponent");
}

TEST(ScreensRun, TheBotPlaysUntilTheRoundEndScreenShowedNTimes) {
  TempFolder dir;
  auto run = RunProgram({"--headless", "--data-dir", dir.File("data"), "--autoplay", "2", "--bot-skill", "1",
                         "--trace", dir.File("trace.jsonl"), "--max-seconds", "300"},
                        dir.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  auto trace = ReadJsonLines(dir.File("trace.jsonl"));
  int roundEnds = 0;
  for (auto& e : EventsNamed(trace, "screen")) roundEnds += e["name"] == "LEVEL_COMPLETE_PANEL";
  EXPECT_EQ(roundEnds, 2);
  // A perfect bot never misses and always stops within the perfect ring.
  auto grades = EventsNamed(trace, "grade");
  ASSERT_FALSE(grades.empty());
  for (auto& g : grades) {
    EXPECT_NE(g["hitType"], "NONE") << g.dump();
    EXPECT_LT(g["d"].get<float>(), 30) << g.dump();
  }
}

TEST(ScreensRun, BadBotSkillIsRefused) {
  TempFolder dir;
  auto run = RunProgram({"--headless", "--data-dir", dir.File("data"), "--autoplay", "1", "--bot-skill", "1.5"},
                        dir.Path());
  EXPECT_EQ(run.exitStatus, 2) << run.stderrText;
  EXPECT_NE(run.stderrText.find("--bot-skill"), std::string::npos) << run.stderrText;
}

}  // namespace
}  // namespace scenario
