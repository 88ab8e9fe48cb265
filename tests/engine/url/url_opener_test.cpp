// The one way the game opens a page: which addresses pass, and that the
// desktop's opener hands exactly one argument to xdg-open with no shell between.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/url.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

TEST(UrlOpener, OnlyWebAddressesWithoutSpacesOrControlCharactersPass) {
  struct Case {
    // A std::string, not a C string, so that the case with an embedded NUL keeps its tail: its
    // length of 28 covers the 26 characters of the address, the NUL and the x. Cut at the NUL, it
    // would be a plain address that passes.
    std::string url;
    bool ok;
  };
  const Case cases[] = {
      {"https://palmclash.example/privacy", true},
      {"http://palmclash.example", true},
      {"HTTPS://PALMCLASH.EXAMPLE/A?b=c#d", true},
      {"https://palmclash.example/$(reboot)", true},  // passes as text: no shell ever reads it
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-https://palmclash.example", false},
      {"--help", false},
      {"$(reboot)", false},
      {"https://palmclash.example/\nrm -rf ~", false},
      {"https://palmclash.example/a b", false},
      {"https://palmclash.example/\t", false},
      {std::string("https://palmclash.example/\0x", 28), false},
      {"https://palmclash.example/\x7f", false},
      {"https://palmclash.example/caf\xc3\xa9", false},
      {"https://", false},
      {"https:///path", false},
      {"ftp://palmclash.example", false},
      {"mailto:someone@palmclash.example", false},
      {" https://palmclash.example", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
}

/// A fake xdg-open first on PATH that writes its argument count and
/// arguments, one per line, to a file.
struct FakeXdgOpen : ::testing::Test {
  fs::path dir;
  std::string oldPath;
  std::vector<std::string> warnings;
  int sink = 0;

  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("palmclash-url-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const char* path = std::getenv("PATH");
    oldPath = path ? path : "";
    // The sink captures this fixture, so TearDown has to remove it before the fixture is gone.
    sink = AddLogSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    RemoveLogSink(sink);
    fs::remove_all(dir);
  }
  // The script writes to args.tmp and then renames it to args, so Args(), which waits for args to
  // exist, never reads a half-written file. The old PATH stays behind the new directory because
  // the script itself needs it to find mv.
  void InstallFake() {
    const fs::path fake = dir / "xdg-open";
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before anything runs it.
    std::ofstream(fake) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (dir / "args").string() << ".tmp\"\nmv \""
                        << (dir / "args").string() << ".tmp\" \"" << (dir / "args").string() << "\"\n";
    fs::permissions(fake, fs::perms::owner_all);
    ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  }
  /// What the fake was called with, waiting a little for it to have run.
  std::vector<std::string> Args() {
    const fs::path args = dir / "args";
    // Gives up after 200 waits of 10 ms, about two seconds; with no file the result is an empty
    // list.
    for (int i = 0; i < 200 && !fs::exists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::ifstream in(args);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(FakeXdgOpen, TheAddressGoesAsOneArgumentAndIsNeverRunByAShell) {
  InstallFake();
  auto opener = CreateSystemUrlOpener();
  // ${IFS} takes the place of a space, which the address check would refuse. A shell that expanded
  // this text would run touch and create the file pwned.
  const std::string url = "https://palmclash.example/$(touch${IFS}" + (dir / "pwned").string() + ")";
  EXPECT_TRUE(opener->Open(url));
  EXPECT_EQ(Args(), (std::vector<std::string>{"1", url}));
  EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(FakeXdgOpen, RefusedAddressesStartNothingAndAMissingOpenerIsSaid) {
  InstallFake();
  auto opener = CreateSystemUrlOpener();
  for (const char* bad : {"file:///etc/passwd", "-x", "", "javascript:alert(1)"}) {
    EXPECT_FALSE(opener->Open(bad)) << bad;
  }
  // A file that must not appear can't be waited for, so a wrongly started opener gets 100 ms to
  // leave its trace.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(dir / "args"));
  EXPECT_EQ(warnings.size(), 4u);

  ::setenv("PATH", (dir / "nothing-here").c_str(), 1);
  // Drops the four refusals, so the count below covers only the failed start.
  warnings.clear();
  EXPECT_FALSE(opener->Open("https://palmclash.example/"));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("xdg-open"), std::string::npos);
}

}  // namespace
}  // namespace pc
