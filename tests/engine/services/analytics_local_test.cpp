// The analytics sinks without a service: one JSON line per event in the
// state folder, the start that keeps its token to itself, and forgetting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/diagnostics.h"
#include "engine/core/file_storage.h"
#include "engine/services/analytics_local.h"
#include "platform/log.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

// Runs the local analytics on real files in a folder named after the process, and gathers all log
// lines in one string. Storage is declared before analytics because analytics is built on it and
// has to be destroyed first.
struct Sinks : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("palmclash-analytics-" + std::to_string(::getpid()));
  std::unique_ptr<FileStorage> storage;
  std::unique_ptr<AnalyticsLocal> analytics;
  std::string logged;
  int sink = 0;

  void SetUp() override {
    storage = std::make_unique<FileStorage>(FileStorageOptions{.dataDir = dir.string()});
    analytics = std::make_unique<AnalyticsLocal>(*storage);
    // The callback writes into this fixture, so TearDown has to remove it before the fixture goes
    // away.
    sink = AddLogSink([this](std::string_view line) { logged += std::string(line) + "\n"; });
  }
  void TearDown() override {
    RemoveLogSink(sink);
    fs::remove_all(dir);
  }
  // A sink without a file reads as empty text, so a comparison fails with a readable difference
  // and needs no check of its own.
  std::string File(const char* name) { return storage->ReadFile(analytics->SinkPath(name)).value_or(""); }
};

TEST_F(Sinks, AStartKeepsItsTokenAndForgettingEmptiesTheSink) {
  bool done = false;
  analytics->Start("attribution", {.token = "abcdef123456", .options = {{"environment", "sandbox"}}},
                   [&](bool ok) { done = ok; });
  // The callback has run by the time Start returns; no frame or wait is needed.
  EXPECT_TRUE(done);
  EXPECT_TRUE(analytics->IsStarted("attribution"));
  EXPECT_FALSE(analytics->IsStarted("social"));
  analytics->LogEvent("attribution", "install", {{"n", 1}});
  // The social sink was not started, yet its event is still written, as the last file check shows.
  analytics->LogEvent("social", "REWARD_VIDEO", {{"REWARD", "HEALTH_REWARD"}});
  EXPECT_EQ(File("attribution"), "{\"name\":\"install\",\"params\":{\"n\":1}}\n");

  analytics->ForgetDevice("attribution");
  // Forgetting replaces the sink's earlier lines with a single event that records it, and leaves
  // the other sink's file alone.
  EXPECT_EQ(File("attribution"), "{\"name\":\"forget_device\",\"params\":{}}\n");
  EXPECT_EQ(File("social"), "{\"name\":\"REWARD_VIDEO\",\"params\":{\"REWARD\":\"HEALTH_REWARD\"}}\n");
  EXPECT_NE(logged.find("sandbox"), std::string::npos);
  // The start is logged with its options, which the line above confirms, but the token must not
  // show up anywhere in the log.
  EXPECT_EQ(logged.find("abcdef123456"), std::string::npos) << logged;
}

}  // namespace
}  // namespace pc
