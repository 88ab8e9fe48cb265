/*
 * Checks how the program's arguments become options. ParseCommandLine returns either options to
 * run with, or exitNow together with an exit status and a text: output for help and version, error
 * for bad input. Each test passes a list of arguments without the program's name and reads that
 * result.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace app {
namespace {

TEST(CommandLine, ReadsEveryOption) {
  auto dir = std::filesystem::temp_directory_path();
  // The files behind --scene-override and --remote-config have to exist: the table of bad input
  // further down shows that a missing path is refused.
  std::string file = (dir / "palmclash_cli_override.json").string();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // parser looks at it.
  std::ofstream(file) << "{}";
  auto r = ParseCommandLine({"--headless", "--data-dir", "/tmp/d", "--seed", "42", "--script", "s.jsonl",
                             "--trace", "t.jsonl", "--scene-override", file, "--remote-config", file,
                             "--autoplay", "3", "--max-seconds", "12.5", "--screenshot-dir", dir.string()});
  ASSERT_FALSE(r.exitNow) << r.error;
  const CommandLine& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  // seed and maxSeconds are optionals; an option that was not taken would be empty and compare
  // unequal to the number.
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.scriptFile, "s.jsonl");
  EXPECT_EQ(o.traceFile, "t.jsonl");
  EXPECT_EQ(o.sceneOverrideFile, file);
  EXPECT_EQ(o.remoteConfigFile, file);
  EXPECT_EQ(o.autoplay, 3);
  EXPECT_EQ(o.maxSeconds, 12.5);
  EXPECT_EQ(o.screenshotDir, dir.string());
  std::filesystem::remove(file);
}

TEST(CommandLine, TheDemoTakesWhatItUses) {
  auto dir = std::filesystem::temp_directory_path().string();
  auto r = ParseCommandLine({"--demo", "--headless", "--window-size", "270x480", "--max-seconds", "2",
                             "--screenshot-dir", dir, "--verbose"});
  ASSERT_FALSE(r.exitNow) << r.error;
  EXPECT_TRUE(r.options.demo);
  EXPECT_TRUE(r.options.verbose);
  EXPECT_EQ(r.options.windowWidth, 270);
  EXPECT_EQ(r.options.maxSeconds, 2);
}

TEST(CommandLine, DefaultsLeaveSeedAndLimitToTheMode) {
  auto r = ParseCommandLine(std::vector<std::string>{});
  ASSERT_FALSE(r.exitNow);
  EXPECT_FALSE(r.options.headless);
  // No number is filled in here, so the caller can tell "not given" from a value such as seed 0.
  EXPECT_FALSE(r.options.seed.has_value());
  EXPECT_FALSE(r.options.maxSeconds.has_value());
}

TEST(CommandLine, HelpAndVersionExitZeroOnStdout) {
  for (const char* flag : {"--help", "--version"}) {
    auto r = ParseCommandLine({flag});
    EXPECT_TRUE(r.exitNow) << flag;
    EXPECT_EQ(r.exitStatus, kExitOk) << flag;
    EXPECT_TRUE(r.error.empty()) << flag;
    EXPECT_NE(r.output.find("palmclash"), std::string::npos) << flag;
  }
  EXPECT_EQ(ParseCommandLine({"--version"}).output, std::string("palmclash ") + PALMCLASH_VERSION + "\n");
}

TEST(CommandLine, BadInputIsOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // A number has to be valid to its last character: 1e3 is no autoplay count, and 0.5x, 0x10 and a
  // leading space are refused too. The limits are tried from both sides, such as 0 and 1e300 for
  // --max-seconds, and the long row of nines is more than a seed can hold.
  const Case cases[] = {
      {{"--frobnicate"}, "--frobnicate"},
      {{"--seed", "banana"}, "seed"},
      {{"--seed", "-4"}, "seed"},
      {{"--seed"}, "seed"},
      {{"--seed", "99999999999999999999999"}, "seed"},
      {{"--autoplay", "1e3"}, "autoplay"},
      {{"--autoplay", "-1"}, "autoplay"},
      {{"--max-seconds", "0"}, "max-seconds"},
      // Numbers that are no numbers, or that no run could count to.
      {{"--max-seconds", "nan"}, "got nan"},
      {{"--max-seconds", "inf"}, "got inf"},
      {{"--max-seconds", "1e300"}, "at most 100000000, got 1e300"},
      {{"--max-seconds", "-5"}, "got -5"},
      {{"--bot-skill", "nan"}, "got nan"},
      {{"--bot-skill", "1.01"}, "from 0 to 1, got 1.01"},
      {{"--bot-skill", "0.5x"}, "got 0.5x"},
      {{"--bot-skill", " 0.5"}, "got  0.5"},
      {{"--max-seconds", "0x10"}, "got 0x10"},
      {{"--data-dir", ""}, "an empty name"},
      {{"--scene-override", "/no/such/file.json"}, "/no/such/file.json"},
      {{"--remote-config", "/no/such/remote.json"}, "/no/such/remote.json"},
      {{"--screenshot-dir", "/no/such/dir"}, "/no/such/dir"},
      {{"stray"}, "stray"},
      // The demo plays no game: the game's options are refused, not dropped.
      {{"--demo", "--script", "s.jsonl"}, "--script"},
      {{"--demo", "--trace", "t.jsonl"}, "--trace"},
      {{"--demo", "--seed", "3"}, "--seed"},
      {{"--demo", "--data-dir", "/tmp/d"}, "--data-dir"},
      {{"--demo", "--autoplay", "1"}, "--autoplay"},
      {{"--demo", "--narrate"}, "--narrate"},
      {{"--demo", "--bot-skill", "0.8"}, "--bot-skill"},
      {{"--demo", "--assets-dir", "/tmp"}, "--assets-dir"},
  };
  for (const auto& c : cases) {
    // args[0] labels a failure below, so a row needs at least one argument.
    auto r = ParseCommandLine(c.args);
    EXPECT_TRUE(r.exitNow) << c.args[0];
    EXPECT_EQ(r.exitStatus, kExitBadInput) << c.args[0];
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    EXPECT_LT(r.error.size(), 200u) << r.error;  // no 309-digit range
  }
}

}  // namespace
}  // namespace app
