// The program itself, headless, on a prepared data folder: what the trace's
// "final" event reports as the player record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder with the player's files in `data` and the script and trace
// next to it, so the game's own files stay apart from the test's. The script waits for the home
// screen and then quits, so a run gets past loading the save and ends by itself.
struct HeadlessRun : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    char tmpl[] = "/tmp/palmclash_headless_XXXXXX";
    dir = mkdtemp(tmpl);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "script.jsonl") << "{\"wait_screen\":\"HOME_PANEL\"}\n{\"quit\":true}\n";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Data() const { return dir / "data"; }

  /// Runs the game and returns the "final" event (null when there is none).
  std::vector<nlohmann::json> events;  // every trace line of the last run

  // Blocks until the program exits. Its console output is thrown away, so the exit code and the
  // trace file are what a test can judge by. `events` is appended to and not cleared, so a second
  // call in one test would mix both runs.
  nlohmann::json Run() {
    // The paths are in single quotes for the shell, and the time limit is there to end a run whose
    // script never reaches its quit line.
    std::string cmd = std::string(PALMCLASH_BINARY) + " --headless --data-dir '" + Data().string() +
                      "' --script '" + (dir / "script.jsonl").string() + "' --trace '" +
                      (dir / "trace.jsonl").string() + "' --max-seconds 30 > /dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << cmd;
    std::ifstream trace(dir / "trace.jsonl");
    std::string line;
    nlohmann::json final;
    while (std::getline(trace, line)) {
      // With exceptions turned off, a malformed line gives a discarded value, which is not an
      // object and is skipped by the next check.
      auto ev = nlohmann::json::parse(line, nullptr, false);
      if (!ev.is_object()) continue;
      events.push_back(ev);
      if (ev.value("ev", "") == "final") final = ev;
    }
    // Still null if no such event was seen, which is why callers first assert that it is an
    // object. If there were several, the last one counts.
    return final;
  }
  // Counts the damaged saves that were set aside under a new name, which starts with this prefix.
  int Aside() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(Data()))
      n += e.path().filename().string().rfind("palmclash.dat.unreadable-", 0) == 0;
    return n;
  }
};

// The known fields have to come through unchanged, while a key the record does not know is dropped
// from the report. A readable save must not be set aside.
TEST_F(HeadlessRun, ReportsTheSavedRecord) {
  std::ofstream(Data() / "palmclash.dat")
      << R"({"stageId":7,"levelId":1,"coins":321,"tutorial":false,"bestHitDistance":88,"fromAnotherBuild":1})";
  nlohmann::json final = Run();
  ASSERT_TRUE(final.is_object());
  EXPECT_EQ(final["screen"], "HOME_PANEL");
  EXPECT_EQ(final["player"]["stageId"], 7);
  EXPECT_EQ(final["player"]["levelId"], 1);
  EXPECT_EQ(final["player"]["coins"], 321);
  EXPECT_EQ(final["player"]["bestHitDistance"], 88);
  EXPECT_EQ(final["player"]["tutorial"], false);
  EXPECT_FALSE(final["player"].contains("fromAnotherBuild"));
  EXPECT_EQ(Aside(), 0);

  // The social service's start went to its sink file and to the trace.
  bool traced = false;
  for (const auto& ev : events)
    traced |= ev.value("ev", "") == "analytics" && ev.value("sink", "") == "social";
  EXPECT_TRUE(traced);
  std::ifstream sink(Data() / "analytics_social.jsonl");
  std::string first;
  ASSERT_TRUE(std::getline(sink, first));
  EXPECT_EQ(nlohmann::json::parse(first)["name"], "app_activation");
}

// The save is cut off and there is no backup beside it, so the defaults apply: 0 coins and not 99,
// with the tutorial on.
TEST_F(HeadlessRun, CorruptSaveGivesAFreshRecordAndIsKeptAside) {
  std::ofstream(Data() / "palmclash.dat") << "{\"coins\": 99";
  nlohmann::json final = Run();
  ASSERT_TRUE(final.is_object());
  EXPECT_EQ(final["player"]["coins"], 0);
  EXPECT_EQ(final["player"]["tutorial"], true);
  EXPECT_EQ(Aside(), 1);
}

// The save is not JSON at all, but the backup is valid, so stage 3 and 50 coins come from there.
// The damaged file is still kept, so recovery does not destroy it.
TEST_F(HeadlessRun, CorruptSaveFallsBackToTheBackup) {
  std::ofstream(Data() / "palmclash.dat") << "\x7f\x45garbage";
  std::ofstream(Data() / "palmclash.dat.bak") << R"({"stageId":3,"coins":50})";
  nlohmann::json final = Run();
  ASSERT_TRUE(final.is_object());
  EXPECT_EQ(final["player"]["stageId"], 3);
  EXPECT_EQ(final["player"]["coins"], 50);
  EXPECT_EQ(Aside(), 1);
}

}  // namespace
