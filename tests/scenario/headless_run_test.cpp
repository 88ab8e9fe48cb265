// Runs the headless game from small scripts and reads what it wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include <filesystem>
#include <sstream>

#include "run_program.h"

namespace scenario {
namespace {

std::vector<std::string> Headless(const TempFolder& dir, std::vector<std::string> more) {
  std::vector<std::string> args = {"--headless", "--data-dir", dir.File("data")};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(HeadlessRun, ScriptDrivesTheGameAndTheTraceTellsTheStory) {
  TempFolder dir;
  std::string script = dir.Write("run.jsonl",
                                 "{\"wait_seconds\": 0.5}\n"
                                 "{\"key\": \"SPACE\"}\n"
                                 "{\"tap\": [0, -400]}\n"
                                 "{\"wait_seconds\": 0.25}\n"
                                 "{\"quit\": true}\n");
  auto run = RunProgram(Headless(dir, {"--seed", "7", "--script", script, "--trace", dir.File("trace.jsonl")}),
                        dir.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;

  auto trace = ReadJsonLines(dir.File("trace.jsonl"));
  ASSERT_GE(trace.size(), 3u);
  for (auto& e : trace)
    for (const char* key : {"t", "rt", "frame", "ev"}) ASSERT_TRUE(e.contains(key)) << e.dump();

  EXPECT_EQ(trace.front()["ev"], "start");
  EXPECT_EQ(trace.front()["seed"], 7);
  EXPECT_EQ(trace.front()["version"], PALMCLASH_VERSION);
  EXPECT_EQ(trace.back()["ev"], "final");
  EXPECT_EQ(trace.back()["exit"], 0);
  EXPECT_TRUE(trace.back().contains("screen"));
  EXPECT_TRUE(trace.back().contains("player"));

  // Each command is traced as it starts, in order, on the frame it starts.
  auto steps = EventsNamed(trace, "script");
  ASSERT_EQ(steps.size(), 5u);
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i]["line"], i + 1);
  EXPECT_EQ(steps[0]["cmd"], nlohmann::json::parse(R"({"wait_seconds": 0.5})"));
  EXPECT_EQ(steps[1]["frame"], 30);   // half a second of 1/60 s frames
  EXPECT_EQ(steps[2]["frame"], 31);   // Space taps too and releases a frame later
  EXPECT_EQ(steps[3]["frame"], 33);   // the tap presses a frame after that release
  EXPECT_EQ(steps[4]["frame"], 48);
  EXPECT_NEAR(steps[4]["rt"].get<double>(), 48.0 / 60, 1e-5);

  // Every log line is in the log file and in the trace, unchanged (the file
  // may go on past "final" while the scene is torn down).
  std::string log = ReadText(dir.File("data/palmclash.log"));
  EXPECT_NE(log.find("palmclash " PALMCLASH_VERSION " headless, seed 7\n"), std::string::npos) << log;
  std::string fromTrace;
  for (auto& e : EventsNamed(trace, "log")) fromTrace += e["text"].get<std::string>() + "\n";
  EXPECT_FALSE(fromTrace.empty());
  EXPECT_EQ(log.substr(0, fromTrace.size()), fromTrace);

  struct stat st {};
  ASSERT_EQ(stat(dir.File("data").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(HeadlessRun, WaitScreenAndClickFollowTheGame) {
  TempFolder dir;
  std::string script = dir.Write("run.jsonl",
                                 "{\"wait_screen\": \"HOME_PANEL\"}\n"
                                 "{\"click\": \"StartButton\"}\n"
                                 "{\"wait_screen\": \"GAME_PLAY_PANEL\"}\n"
                                 "{\"quit\": true}\n");
  auto run = RunProgram(Headless(dir, {"--script", script, "--trace", dir.File("t.jsonl"), "--max-seconds", "60"}),
                        dir.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  auto trace = ReadJsonLines(dir.File("t.jsonl"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back()["screen"], "GAME_PLAY_PANEL");
  EXPECT_TRUE(trace.back()["player"].is_object());
  // The script moved on right after each screen change, not at the time limit.
  auto quit = EventsNamed(trace, "script").back();
  EXPECT_LT(quit["rt"].get<double>(), 30);
}

TEST(HeadlessRun, EscapeQuitsFromTheHomeScreenOnly) {
  TempFolder dir;
  std::string script = dir.Write("run.jsonl",
                                 "{\"key\": \"ESCAPE\"}\n"  // on the splash screen: nothing
                                 "{\"wait_screen\": \"HOME_PANEL\"}\n"
                                 "{\"key\": \"ESCAPE\"}\n"
                                 "{\"wait_seconds\": 20}\n");
  auto run = RunProgram(Headless(dir, {"--script", script, "--trace", dir.File("t.jsonl")}), dir.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  auto trace = ReadJsonLines(dir.File("t.jsonl"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back()["screen"], "HOME_PANEL");
  EXPECT_LT(trace.back()["rt"].get<double>(), 10);
  EXPECT_EQ(EventsNamed(trace, "script").size(), 4u);
}

TEST(HeadlessRun, EveryWayOfQuittingSavesTheRecord) {
  const std::pair<const char*, const char*> ways[] = {
      {"quit command", "{\"quit\": true}\n"},
      {"Escape on the home screen", "{\"key\": \"ESCAPE\"}\n{\"wait_seconds\": 5}\n"},
      {"the app told to quit", "{\"app\": \"quit\"}\n"},
  };
  for (const auto& [way, ending] : ways) {
    SCOPED_TRACE(way);
    TempFolder dir;
    std::string script = dir.Write("run.jsonl", std::string("{\"wait_screen\": \"HOME_PANEL\"}\n") + ending);
    auto run = RunProgram(Headless(dir, {"--script", script, "--trace", dir.File("t.jsonl")}), dir.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    auto trace = ReadJsonLines(dir.File("t.jsonl"));
    ASSERT_FALSE(trace.empty());
    // Nothing was saved on the way to the home screen; quitting wrote what "final" reports.
    auto saves = EventsNamed(trace, "save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["ok"], true);
    EXPECT_EQ(nlohmann::json::parse(ReadText(dir.File("data/palmclash.dat"))), trace.back()["player"]);
  }
}

TEST(HeadlessRun, SameSeedSameTraceByteForByte) {
  TempFolder dir;
  std::string script = dir.Write("run.jsonl",
                                 "{\"wait_screen\": \"HOME_PANEL\"}\n"
                                 "{\"tap\": [0, 0]}\n"
                                 "{\"wait_seconds\": 3}\n"
                                 "{\"quit\": true}\n");
  // A scripted run, and the bot playing on its own for two minutes of game.
  const std::vector<std::string> runs[] = {
      {"--seed", "3", "--script", script},
      {"--seed", "5", "--autoplay", "1", "--max-seconds", "120"},
  };
  for (const auto& args : runs) {
    std::string traces[2];
    for (auto& text : traces) {
      // Same folder both times, fresh each time: paths in log lines match too.
      std::filesystem::remove_all(dir.File("data"));
      std::vector<std::string> all = args;
      all.insert(all.end(), {"--trace", dir.File("t.jsonl")});
      auto run = RunProgram(Headless(dir, all), dir.Path());
      ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
      text = ReadText(dir.File("t.jsonl"));
    }
    EXPECT_FALSE(traces[0].empty());
    EXPECT_TRUE(traces[0] == traces[1]) << "traces differ for " << args[1];
  }
}

TEST(HeadlessRun, WithoutAScriptRunsUntilTheTimeLimit) {
  TempFolder dir;
  auto run = RunProgram(Headless(dir, {"--max-seconds", "1", "--trace", dir.File("t.jsonl")}), dir.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  auto trace = ReadJsonLines(dir.File("t.jsonl"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back()["ev"], "final");
  EXPECT_EQ(trace.back()["frame"], 60);

  // An empty script has nothing to wait for: one frame and out.
  std::string empty = dir.Write("empty.jsonl", "\n");
  run = RunProgram(Headless(dir, {"--script", empty, "--trace", dir.File("t.jsonl")}), dir.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(ReadJsonLines(dir.File("t.jsonl")).back()["frame"], 1);
}

TEST(HeadlessRun, FailuresSayWhatAndExitWithTheirStatus) {
  struct Case {
    const char* name;
    std::string script;                 // written to s.jsonl when not empty
    std::vector<std::string> args;      // "@" stands for the script's path
    int status;
    std::vector<std::string> mentions;  // all on one stderr line
  };
  const std::string bad = "bad.json";
  const Case cases[] = {
      {"unknown option", "", {"--no-such-option"}, 2, {"--no-such-option"}},
      {"missing script", "", {"--script", "/no/such/script.jsonl"}, 2, {"/no/such/script.jsonl"}},
      {"malformed script line", "{\"quit\": true}\n{\"wait_screen\": \n", {"--script", "@"}, 2, {"s.jsonl:2", "JSON"}},
      {"unknown command", "{\"frobnicate\": 1}\n", {"--script", "@"}, 2, {"s.jsonl:1", "unknown command", "frobnicate"}},
      {"script timeout",
       "{\"wait_seconds\": 0.1}\n{\"wait_screen\": \"NO_SUCH_PANEL\"}\n",
       {"--script", "@", "--max-seconds", "2"},
       3,
       {"timed out", "line 2", "NO_SUCH_PANEL"}},
      {"click on nothing",
       "{\"click\": \"NoSuchButton\"}\n",
       {"--script", "@", "--max-seconds", "30"},
       3,
       {"line 1", "click: no UI object named NoSuchButton"}},
      {"malformed scene override", "", {"--scene-override", "@bad"}, 2, {"bad.json"}},
      // A value the override brought is the override's fault, not the shipped file's.
      {"bad value in the scene override", "", {"--scene-override", "@badvalue"}, 2,
       {"badvalue.json: power.levelupPower: expected a number"}},
      {"malformed remote config", "", {"--remote-config", "@bad"}, 2, {"bad.json", "JSON"}},
      {"unwritable trace", "", {"--trace", "/no/such/dir/t.jsonl"}, 2, {"/no/such/dir/t.jsonl"}},
      // A trace that opens but cannot take its lines is a failure too, said at the end.
      {"full disk under the trace", "", {"--trace", "/dev/full", "--max-seconds", "1"}, 2,
       {"/dev/full", "cannot write the trace", "No space left"}},
      // Files that never end or never come are refused at once, not read until memory runs out.
      {"endless remote config", "", {"--remote-config", "/dev/zero"}, 2, {"/dev/zero", "not a regular file"}},
      {"endless scene override", "", {"--scene-override", "/dev/zero"}, 2, {"/dev/zero", "not a regular file"}},
      {"endless script", "", {"--script", "/dev/zero"}, 2, {"/dev/zero", "not a regular file"}},
      {"remote config from a pipe nobody writes", "", {"--remote-config", "@fifo"}, 2, {"fifo", "not a regular file"}},
      {"autoplay stopped short", "", {"--autoplay", "20", "--max-seconds", "30"}, 3,
       {"autoplay saw", "of 20 round ends before --max-seconds 30 ran out"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    std::string scriptPath = c.script.empty() ? "" : dir.Write("s.jsonl", c.script);
    std::string badPath = dir.Write(bad, "{\"power\": ");
    std::string badValuePath = dir.Write("badvalue.json", R"({"power": {"levelupPower": "lots"}})");
    const std::string fifoPath = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifoPath.c_str(), 0600), 0);
    std::vector<std::string> args;
    for (auto& a : c.args)
      args.push_back(a == "@"          ? scriptPath
                     : a == "@bad"      ? badPath
                     : a == "@badvalue" ? badValuePath
                     : a == "@fifo"     ? fifoPath
                                        : a);
    auto run = RunProgram(Headless(dir, args), dir.Path());
    EXPECT_EQ(run.exitStatus, c.status) << run.stderrText;
    // The reason is one line of its own, naming what went wrong.
    std::string reason;
    std::istringstream lines(run.stderrText);
    for (std::string line; std::getline(lines, line);)
      if (line.find(c.mentions[0]) != std::string::npos) reason = line;
    ASSERT_FALSE(reason.empty()) << run.stderrText;
    for (auto& m : c.mentions) EXPECT_NE(reason.find(m), std::string::npos) << reason;
  }
}

TEST(HeadlessRun, AutoplayPlaysAllItsRoundsWhoeverBegins) {
  // 17 rounds take longer than the 600 s a headless run gets by default, so
  // the bot has no such cap; and with the opponent slapping first (the first
  // match after launch), the bot still gives the round its first tap.
  for (bool playerBegins : {true, false}) {
    SCOPED_TRACE(playerBegins ? "player begins" : "opponent begins");
    TempFolder dir;
    const int rounds = playerBegins ? 17 : 1;
    std::string override = dir.Write("o.json", playerBegins ? "{}" : R"({"game": {"myturn": false}})");
    auto run = RunProgram(Headless(dir, {"--autoplay", std::to_string(rounds), "--scene-override", override,
                                         "--trace", dir.File("t.jsonl")}),
                          dir.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    auto trace = ReadJsonLines(dir.File("t.jsonl"));
    std::vector<std::string> screens = EventTexts(trace, "screen", "name");
    EXPECT_EQ(std::count(screens.begin(), screens.end(), "LEVEL_COMPLETE_PANEL"), rounds);
    auto slaps = EventsNamed(trace, "slap");
    ASSERT_FALSE(slaps.empty());
    EXPECT_EQ(slaps.front()["by"], playerBegins ? "player" : "opponent");
  }
}

TEST(HeadlessRun, ALogThatCannotBeWrittenStillPlaysWithTheLogOnTheTerminal) {
  // A read-only data folder (root writes into those, so for root the log's
  // place is taken by a folder instead): the game plays on.
  const bool root = geteuid() == 0;
  TempFolder dir;
  std::filesystem::create_directories(dir.File(root ? "data/palmclash.log" : "data"));
  if (!root) chmod(dir.File("data").c_str(), 0500);
  std::string script = dir.Write("s.jsonl", "{\"wait_screen\": \"HOME_PANEL\"}\n{\"quit\": true}\n");
  auto run = RunProgram(Headless(dir, {"--script", script, "--max-seconds", "30"}), dir.Path());
  chmod(dir.File("data").c_str(), 0700);
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_NE(run.stderrText.find("cannot write the log file"), std::string::npos) << run.stderrText;
  EXPECT_NE(run.stderrText.find("data folder: "), std::string::npos) << "every line on the terminal instead";
  if (!root) {
    EXPECT_NE(run.stderrText.find("save failed"), std::string::npos) << run.stderrText;
  }
}

TEST(HeadlessRun, TheLogIsPrivateAndNeverWrittenThroughALink) {
  TempFolder dir;
  std::filesystem::create_directories(dir.File("data"));
  const std::string victim = dir.Write("victim.txt", "not the game's to truncate");
  std::filesystem::create_symlink(victim, dir.File("data/palmclash.log"));
  std::filesystem::create_symlink(victim, dir.File("data/analytics_social.jsonl"));
  auto run = RunProgram(Headless(dir, {"--max-seconds", "1"}), dir.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(ReadText(victim), "not the game's to truncate");
  EXPECT_NE(run.stderrText.find("palmclash.log: is a symbolic link"), std::string::npos) << run.stderrText;

  // A plain old log of any mode is taken over as the owner's alone.
  TempFolder plain;
  std::filesystem::create_directories(plain.File("data"));
  plain.Write("data/palmclash.log", "last run\n");
  chmod(plain.File("data/palmclash.log").c_str(), 0644);
  run = RunProgram(Headless(plain, {"--max-seconds", "1"}), plain.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  struct stat st {};
  ASSERT_EQ(stat(plain.File("data/palmclash.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadText(plain.File("data/palmclash.log")).find("last run"), std::string::npos);
}

TEST(HeadlessRun, ASignalQuitsCleanly) {
  TempFolder dir;
  // Far more game than the signal leaves time for.
  auto run = RunProgramAndSignal(Headless(dir, {"--max-seconds", "10000000", "--trace", dir.File("t.jsonl")}),
                                 dir.Path(), SIGTERM, 300);
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_NE(run.stderrText.find("palmclash: stopped by a signal"), std::string::npos) << run.stderrText;
  auto trace = ReadJsonLines(dir.File("t.jsonl"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back()["ev"], "final");
  // Quitting as the player would: the record is saved.
  EXPECT_EQ(nlohmann::json::parse(ReadText(dir.File("data/palmclash.dat"))), trace.back()["player"]);
}

TEST(HeadlessRun, TheTerminalHearsWarningsAndErrorsTheLogFileEveryLine) {
  struct Mode {
    std::vector<std::string> args;
    bool infoOnStderr;
  };
  const Mode modes[] = {{{}, false}, {{"--narrate"}, false}, {{"--verbose"}, true}};
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.args.empty() ? "default" : mode.args[0]);
    TempFolder dir;
    // An unreadable save: the game warns, keeps it aside and starts afresh.
    std::filesystem::create_directories(dir.File("data"));
    dir.Write("data/palmclash.dat", "{not json");
    std::vector<std::string> args = {"--max-seconds", "3"};
    args.insert(args.end(), mode.args.begin(), mode.args.end());
    auto run = RunProgram(Headless(dir, args), dir.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const std::string log = ReadText(dir.File("data/palmclash.log"));
    for (const std::string& text : {run.stderrText, log})
      EXPECT_NE(text.find("palmclash.dat malformed JSON"), std::string::npos) << text;
    EXPECT_NE(log.find("data folder: "), std::string::npos) << log;
    EXPECT_EQ(run.stderrText.find("data folder: ") != std::string::npos, mode.infoOnStderr) << run.stderrText;
    // The design's own lines are in the file as they were written.
    EXPECT_NE(log.find("\n*** WaitUntilAdManager ***\n"), std::string::npos) << log;
  }
}

TEST(HeadlessRun, WithoutDataDirTheXdgFoldersHoldSaveAndLog) {
  TempFolder dir;
  auto run = RunProgram({"--headless", "--max-seconds", "3"}, dir.Path(),
                        {"HOME=" + dir.Path(), "XDG_DATA_HOME=" + dir.File("xdata"),
                         "XDG_STATE_HOME=" + dir.File("xstate")});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_NE(ReadText(dir.File("xstate/palmclash/palmclash.log")).find("data folder: " + dir.File("xdata/palmclash")),
            std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(dir.File("xdata/palmclash").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(HeadlessRun, ADisplayThatCannotBeOpenedIsAPlatformFailure) {
  TempFolder dir;
  auto run = RunProgram({"--data-dir", dir.File("data"), "--max-seconds", "1"}, dir.Path(),
                        {"DISPLAY=:254", "WAYLAND_DISPLAY"});
  EXPECT_EQ(run.exitStatus, 1) << run.stderrText;
  EXPECT_NE(run.stderrText.find("palmclash: no OpenGL ES 3.0 context: "), std::string::npos) << run.stderrText;
}

TEST(HeadlessRun, BadSceneDataNamesTheFile) {
  TempFolder dir;
  std::filesystem::create_directories(dir.File("assets/scene"));
  dir.Write("assets/scene/power.json", "{\"levelupPower\": [1, 2,, 3]}");
  auto run = RunProgram(Headless(dir, {"--assets-dir", dir.File("assets")}), dir.Path());
  EXPECT_EQ(run.exitStatus, 2) << run.stderrText;
  EXPECT_NE(run.stderrText.find("power.json"), std::string::npos) << run.stderrText;
  // Read before anything starts: the reason is all there is to read.
  EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
  EXPECT_FALSE(std::filesystem::exists(dir.File("data")));
}

TEST(HeadlessRun, ThePlayScriptsBotNeverTouchesThePlayersRecord) {
  TempFolder dir;
  std::filesystem::create_directories(dir.File("tmp"));
  // The player's own record, as a desktop game left it.
  std::filesystem::create_directories(dir.File("xdata/palmclash"));
  const std::string record = R"({"coins": 1234, "tutorial": false})";
  dir.Write("xdata/palmclash/palmclash.dat", record);
  auto run = RunCommand(PALMCLASH_SOURCE_DIR "/scripts/play", {}, dir.Path(),
                        {"DISPLAY", "WAYLAND_DISPLAY", "HOME=" + dir.Path(), "XDG_DATA_HOME=" + dir.File("xdata"),
                         "XDG_STATE_HOME=" + dir.File("xstate"), "TMPDIR=" + dir.File("tmp"),
                         std::string("PALMCLASH_BINARY=") + PALMCLASH_BINARY});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_NE(run.stderrText.find("No display found"), std::string::npos) << run.stderrText;
  EXPECT_NE(run.stdoutText.find("-- the duel --"), std::string::npos) << run.stdoutText;
  EXPECT_EQ(ReadText(dir.File("xdata/palmclash/palmclash.dat")), record);
  EXPECT_FALSE(std::filesystem::exists(dir.File("xstate/palmclash/palmclash.log")));
  // The bot's folder is gone with it.
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));
}

TEST(HeadlessRun, NoDisplayFallsBackToHeadlessWithOneLine) {
  TempFolder dir;
  auto run = RunProgram({"--data-dir", dir.File("data"), "--max-seconds", "0.5", "--trace", dir.File("t.jsonl")},
                        dir.Path(), {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_NE(run.stderrText.find("no display found; running the headless game instead\n"), std::string::npos)
      << run.stderrText;
  auto trace = ReadJsonLines(dir.File("t.jsonl"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front()["headless"], true);
  EXPECT_EQ(trace.back()["frame"], 30);
}

}  // namespace
}  // namespace scenario
