// The game from the keyboard alone, through the script's real key presses:
// Enter starts, Space slaps, Escape opens the settings (the pause) and Space
// closes them, the settings button pauses too, and Tab reaches QUIT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace scenario {
namespace {

TEST(KeyboardRun, AMatchPlaysFromTheKeyboardAndThePauseStopsGameTime) {
  TempFolder dir;
  std::string script = dir.Write("keys.jsonl",
                                 "{\"wait_screen\": \"HOME_PANEL\"}\n"
                                 "{\"key\": \"ENTER\"}\n"  // START is the home screen's main button
                                 "{\"wait_screen\": \"GAME_PLAY_PANEL\"}\n"
                                 "{\"key\": \"SPACE\"}\n"  // the first tap: the player's turn begins
                                 "{\"wait_event\": \"meter\"}\n"
                                 "{\"key\": \"ESCAPE\"}\n"
                                 "{\"wait_seconds\": 2}\n"
                                 "{\"key\": \"SPACE\"}\n"  // CONTINUE is the settings' main button
                                 "{\"click\": \"SettingsButton\"}\n"
                                 "{\"wait_seconds\": 0.5}\n"
                                 "{\"key\": \"ESCAPE\"}\n"
                                 "{\"wait_seconds\": 1.5}\n"  // the tutorial's sweep stops on the spot
                                 "{\"key\": \"SPACE\"}\n"
                                 "{\"wait_seconds\": 1.5}\n"
                                 "{\"key\": \"SPACE\"}\n"
                                 "{\"wait_event\": \"slap\"}\n"
                                 "{\"wait_seconds\": 1}\n"
                                 "{\"key\": \"ESCAPE\"}\n"
                                 "{\"wait_seconds\": 0.6}\n"  // the settings take the keys once faded in
                                 "{\"key\": \"TAB\"}\n"
                                 "{\"key\": \"TAB\"}\n"
                                 "{\"key\": \"ENTER\"}\n"  // QUIT
                                 "{\"wait_seconds\": 30}\n");
  auto run = RunProgram({"--headless", "--data-dir", dir.File("data"), "--script", script, "--trace",
                         dir.File("trace.jsonl"), "--max-seconds", "120"},
                        dir.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  auto trace = ReadJsonLines(dir.File("trace.jsonl"));

  EXPECT_EQ(EventTexts(trace, "screen", "name"),
            (std::vector<std::string>{"SPLASH_PANEL", "HOME_PANEL", "GAME_PLAY_PANEL"}));

  // Escape, Space, the pause button, Escape, and Escape again before QUIT.
  auto pauses = EventsNamed(trace, "pause");
  std::vector<bool> on;
  for (auto& e : pauses) on.push_back(e["on"]);
  EXPECT_EQ(on, (std::vector<bool>{true, false, true, false, true}));
  // Two real seconds under the first pause, and not a moment of game time.
  ASSERT_GE(pauses.size(), 2u);
  EXPECT_NEAR(pauses[1]["rt"].get<double>() - pauses[0]["rt"].get<double>(), 2.0, 0.05);
  EXPECT_NEAR(pauses[1]["t"].get<double>(), pauses[0]["t"].get<double>(), 1e-6);

  // The slap was aimed and graded with Space alone: both sweeps, then the tutorial's power slap.
  const auto meter = EventTexts(trace, "meter", "phase");
  ASSERT_GE(meter.size(), 2u);
  EXPECT_EQ(meter[0], "horizontal");
  EXPECT_EQ(meter[1], "vertical");
  auto grades = EventsNamed(trace, "grade");
  ASSERT_EQ(grades.size(), 1u);
  EXPECT_EQ(grades[0]["hitType"], "POWER_SLAP");

  // QUIT ended the run long before the last wait, and saved the record.
  EXPECT_EQ(trace.back()["ev"], "final");
  EXPECT_EQ(trace.back()["screen"], "GAME_PLAY_PANEL");
  const auto last = EventsNamed(trace, "script").back();
  EXPECT_EQ(last["cmd"], nlohmann::json::parse(R"({"wait_seconds": 30})"));
  EXPECT_LT(trace.back()["rt"].get<double>() - last["rt"].get<double>(), 0.1);
  EXPECT_EQ(nlohmann::json::parse(ReadText(dir.File("data/palmclash.dat"))), trace.back()["player"]);
}

}  // namespace
}  // namespace scenario
