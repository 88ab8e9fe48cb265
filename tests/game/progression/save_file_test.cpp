// The save file against the real file storage in a scratch folder: a save
// that dies half way never costs the last good record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/clocks.h"
#include "engine/core/diagnostics.h"
#include "engine/core/file_storage.h"
#include "game/file_text.h"
#include "game/progression/save_file.h"
#include "engine/core/file_system.h"
#include "platform/log.h"
#include "support/faulty_file_system.h"

namespace game {
namespace {

namespace fs = std::filesystem;

using testing::Slurp;

// Goes round SaveFile to plant bytes as another program would. The temporary stream is closed at
// the end of the statement, so the text can be read back as soon as this returns; binary mode
// keeps broken bytes as given.
void Spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

PlayerData Record(int coins, int stage) {
  PlayerData d;
  d.SetCoins(coins);
  d.SetStageId(stage);
  return d;
}

// Gives each test its own scratch folder and a clock that stands still, so that the time stamps in
// file names can be spelled out in full. Log lines are collected for the tests that count or quote
// them.
struct SaveFileTest : ::testing::Test {
  fs::path dir;
  std::unique_ptr<pc::FileStorage> storage;
  pc::ManualUtcClock clock{1766456795.0};  // 2025-12-23T02:26:35Z
  // Declared after the storage and the clock it is built on, so it is destroyed before them.
  std::unique_ptr<SaveFile> save;
  std::vector<std::string> log;
  int sink = 0;

  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array, not a
    // pointer to a literal.
    char tmpl[] = "/tmp/palmclash_save_XXXXXX";
    dir = mkdtemp(tmpl);
    storage = std::make_unique<pc::FileStorage>(pc::FileStorageOptions{.dataDir = dir.string()});
    save = std::make_unique<SaveFile>(*storage, clock, (dir / "palmclash.dat").string());
    sink = pc::AddLogSink([this](std::string_view l) { log.emplace_back(l); });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it has to go before the fixture does.
    pc::RemoveLogSink(sink);
    fs::remove_all(dir);
  }
  fs::path Main() const { return dir / "palmclash.dat"; }
  fs::path Backup() const { return dir / "palmclash.dat.bak"; }
  // Sorted because a directory iterator promises no order, and the tests compare names and
  // positions.
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("palmclash.dat.unreadable-", 0) == 0)
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// The fresh record is a default PlayerData with the tutorial flag set. Reading alone creates no
// file: the save appears with the first Write.
TEST_F(SaveFileTest, FirstLaunchIsAFreshTutorialRecordAndWritesNothing) {
  SaveFile::LoadResult r = save->Read();
  EXPECT_EQ(r.source, SaveFile::Source::Fresh);
  PlayerData expected;
  expected.SetTutorial(true);
  EXPECT_EQ(r.record, expected);
  EXPECT_TRUE(r.record.Haptic());
  EXPECT_TRUE(r.record.PlayerConsent());
  EXPECT_FALSE(r.record.GDPRConfirmed());
  EXPECT_FALSE(fs::exists(Main()));
}

// The backup trails the save by one write: after 10 and then 20 coins the save holds 20 and the
// backup 10. The save is readable and writable by its owner and by nobody else.
TEST_F(SaveFileTest, WritesCompactTextAndKeepsThePreviousAsBackup) {
  ASSERT_TRUE(save->Write(Record(10, 7)));
  EXPECT_EQ(Slurp(Main()), Record(10, 7).ToJson());
  EXPECT_EQ(fs::status(Main()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(save->Write(Record(20, 8)));
  EXPECT_EQ(Slurp(Backup()), Record(10, 7).ToJson());
  SaveFile::LoadResult r = save->Read();
  EXPECT_EQ(r.source, SaveFile::Source::File);
  EXPECT_EQ(r.record, Record(20, 8));
}

TEST_F(SaveFileTest, ARecordTheFileAlreadyHoldsIsNotWrittenAgain) {
  int saveEvents = 0;
  // Clears the trace sink on every way out, including the early return of a failed ASSERT; the
  // sink would otherwise keep a reference to a local counter that is gone.
  struct CountSaves {
    explicit CountSaves(int& n) {
      pc::SetTraceSink([&n](std::string_view name, const nlohmann::json&) { n += name == "save"; });
    }
    ~CountSaves() { pc::ClearTraceSink(); }
  } counting(saveEvents);
  ASSERT_TRUE(save->Write(Record(10, 7)));
  ASSERT_TRUE(save->Write(Record(20, 8)));
  const auto written = fs::last_write_time(Main());
  // A repeated record reports success without a save event, so the count stays at 2. Rotating here
  // would have replaced the 10-coin backup with a second copy of the 20-coin record.
  ASSERT_TRUE(save->Write(Record(20, 8)));
  EXPECT_EQ(saveEvents, 2);
  EXPECT_EQ(Slurp(Backup()), Record(10, 7).ToJson());  // not rotated to a copy of the same
  EXPECT_EQ(fs::last_write_time(Main()), written);
  // A file removed since, or read again (it may hold anything), is written.
  fs::remove(Main());
  ASSERT_TRUE(save->Write(Record(20, 8)));
  EXPECT_EQ(saveEvents, 3);
  Spit(Main(), Record(1, 1).ToJson());
  // Reading replaces what the save takes the file to hold. The next Write therefore goes through,
  // although its record equals the last one this object wrote.
  ASSERT_EQ(save->Read().record, Record(1, 1));
  ASSERT_TRUE(save->Write(Record(20, 8)));
  EXPECT_EQ(saveEvents, 4);
  EXPECT_EQ(Slurp(Main()), Record(20, 8).ToJson());
}

TEST_F(SaveFileTest, AKilledSaveLeavesTheRecordLoadableAndItsTemporaryIsRemovedAtStart) {
  // The browser build cannot tell another process runs (every page is one
  // process with one id, whose leftovers it removes as its own).
  if (pc::SystemFileSystem().ProcessAlive(2147483646)) GTEST_SKIP() << "no process table here";
  ASSERT_TRUE(save->Write(Record(100, 3)));
  // What a kill between the write and the rename leaves: a whole temporary
  // file beside the untouched save, named for a process that is gone.
  Spit(dir / ".palmclash.dat.tmp.2147483646.1", Record(999, 4).ToJson());
  // The backup is written through a temporary of its own, so a kill can leave one of either kind.
  // Both are cleared, with one log line each, and their newer-looking contents (999 coins) are not
  // taken for the save.
  Spit(dir / ".palmclash.dat.bak.tmp.2147483646.2", Record(99, 3).ToJson());
  SaveFile::LoadResult r = save->Read();
  EXPECT_EQ(r.record, Record(100, 3));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // The exact list also shows that no backup exists yet: a single Write had nothing to rotate.
  EXPECT_EQ(names, std::vector<std::string>{"palmclash.dat"});
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("left by an interrupted save") != std::string::npos; }),
            2);
}

TEST_F(SaveFileTest, ABackupThatCannotBeReplacedDoesNotBlockLaterSaves) {
  ASSERT_TRUE(save->Write(Record(100, 3)));
  // A folder with something in it cannot be replaced by a file, so each attempt to keep a backup
  // fails while the save itself can still be written.
  fs::create_directories(Backup() / "in_the_way");
  log.clear();
  for (int coins : {200, 300, 400}) {
    ASSERT_TRUE(save->Write(Record(coins, 5)));
    // The read between two saves must not make the warning come again: the count below is 1 over
    // all three rounds.
    EXPECT_EQ(save->Read().record, Record(coins, 5));
  }
  // Said once, not at every save.
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("cannot keep the previous file") != std::string::npos; }),
            1);
}

TEST_F(SaveFileTest, AFailingDiskIsLoggedOnceUntilSavesWorkAgain) {
  testing_support::FaultyFileSystem faults(pc::SystemFileSystem());
  pc::FileStorage faulty({.dataDir = dir.string(), .fileSystem = &faults});
  SaveFile s(faulty, clock, Main().string());
  ASSERT_TRUE(s.Write(Record(1, 1)));
  log.clear();
  // From the first call on, every file system call the fault covers reports a full disk. Three
  // failed saves give one line and the recovery gives the second, hence exactly two lines in the
  // log.
  faults.Arm(1, testing_support::FaultyFileSystem::Fault::NoSpace, testing_support::FaultyFileSystem::Span::EveryTimeAfter);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.Write(Record(2, 2)));
  faults.Disarm();
  EXPECT_TRUE(s.Write(Record(3, 3)));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("save failed, keeping the previous palmclash.dat"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("No space left"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("saving works again"), std::string::npos) << log[1];
  EXPECT_EQ(s.Read().record, Record(3, 3));
}

TEST_F(SaveFileTest, CorruptFileIsKeptAsideAndTheBackupLoads) {
  ASSERT_TRUE(save->Write(Record(1, 1)));
  ASSERT_TRUE(save->Write(Record(2, 2)));
  // Cut off in the middle of a key, as a torn write would leave it. The backup is one save older,
  // so the player falls back from Record(2, 2) to Record(1, 1).
  Spit(Main(), "{\"coins\": 5, \"stageId\"");
  log.clear();
  SaveFile::LoadResult r = save->Read();
  EXPECT_EQ(r.source, SaveFile::Source::Backup);
  EXPECT_EQ(r.record, Record(1, 1));
  EXPECT_EQ(AsideFiles(), std::vector<std::string>{"palmclash.dat.unreadable-20251223T022635Z"});
  EXPECT_EQ(Slurp(dir / AsideFiles()[0]), "{\"coins\": 5, \"stageId\"");  // kept byte for byte
  // The broken file is moved, not copied, so its old name is free for the next save.
  EXPECT_FALSE(fs::exists(Main()));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("kept aside"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("backup"), std::string::npos) << log[1];
}

// A file may be valid JSON and still be no record: the array [1, 2, 3] ends the same way as plain
// garbage. Each case keeps the main file's bytes aside and starts with the tutorial.
TEST_F(SaveFileTest, CorruptFileWithoutAGoodBackupStartsFresh) {
  const struct {
    const char* what;
    const char* main;
    const char* backup;  // null: none
  } cases[] = {
      {"no backup", "not json at all", nullptr},
      {"backup broken too", "[1, 2, 3]", "\x01\x02garbage"},
      {"empty file", "", nullptr},
      {"nested too deep", "{\"a\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]"
                          "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The clock does not move between cases, so the folder is emptied to leave exactly one file
    // aside per case.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Spit(Main(), c.main);
    if (c.backup) Spit(Backup(), c.backup);
    log.clear();
    SaveFile::LoadResult r = save->Read();
    EXPECT_EQ(r.source, SaveFile::Source::Fresh);
    EXPECT_TRUE(r.record.Tutorial());
    EXPECT_EQ(r.record.Coins(), 0);
    ASSERT_EQ(AsideFiles().size(), 1u);
    EXPECT_EQ(Slurp(dir / AsideFiles()[0]), c.main);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("fresh record"), std::string::npos) << log.back();
  }
}

// Both files get the same time stamp, since the clock stands still. The second name must differ
// from the first and sort after it, or one file would overwrite the other or the two would be
// mixed up.
TEST_F(SaveFileTest, TwoBadStartsInOneSecondKeepBothFiles) {
  Spit(Main(), "first");
  save->Read();
  Spit(Main(), "second");
  save->Read();
  auto aside = AsideFiles();
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_EQ(Slurp(dir / aside[0]), "first");
  EXPECT_EQ(Slurp(dir / aside[1]), "second");
}

TEST_F(SaveFileTest, ValuesItCannotUseCostOnlyThemselvesAndTheFileIsKeptAsItWas) {
  const struct {
    const char* what;
    const char* text;
    std::vector<std::string> named;  // keys the log names
    PlayerData expected;
  } cases[] = {
      {"one mistyped key", R"({"stageId":7,"coins":"lots","haptic":false,"unknownKey":1})", {"coins"},
       [] {
         PlayerData d = Record(0, 7);
         d.SetHaptic(false);
         return d;
       }()},
      {"a number where the game cannot go",
       R"({"stageId":-2147483648,"powerLevel":-4,"healthLevel":99999,"giftUnlockedPercent":250,"coins":9e99})",
       {"stageId", "powerLevel", "healthLevel", "giftUnlockedPercent", "coins"},
       [] {
         PlayerData d = Record(std::numeric_limits<int32_t>::max(), 0);
         d.SetHealthLevel(PlayerData::kMaxUpgradeLevel);
         d.SetGiftUnlockedPercent(100);
         return d;
       }()},
      {"a fraction where a count belongs", R"({"stageId":2.5,"coins":4.0})", {"stageId"}, Record(4, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    Spit(Main(), c.text);
    log.clear();
    SaveFile::LoadResult r = save->Read();
    EXPECT_EQ(r.source, SaveFile::Source::File);
    EXPECT_EQ(r.record, c.expected);
    EXPECT_FALSE(r.record.Tutorial());  // a record that loads is not a first launch
    for (const std::string& key : c.named)
      EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(": " + key + ": ") != std::string::npos; }))
          << key;
    // The bytes as they were stay beside the save, whatever the next saves write.
    EXPECT_EQ(r.keptCopy, (dir / "palmclash.dat.partly-read-20251223T022635Z").string());
    ASSERT_TRUE(save->Write(r.record));
    ASSERT_TRUE(save->Write(r.record));
    EXPECT_EQ(Slurp(r.keptCopy), c.text);
    EXPECT_TRUE(AsideFiles().empty());
  }
  // A file that loads whole needs no copy.
  ASSERT_TRUE(save->Write(Record(5, 5)));
  EXPECT_TRUE(save->Read().keptCopy.empty());
}

TEST_F(SaveFileTest, TheBytesOfABrokenFileAreLoggedEscaped) {
  // The parser quotes the bytes it stopped at: here half a character and a byte no text has.
  Spit(Main(), "{\"coins\": \"ok\xc3\xff\"}");
  log.clear();
  save->Read();
  ASSERT_FALSE(log.empty());
  // The log holds the escapes as text, a backslash, an x and two digits for each bad byte. The
  // loop below then asks for printable ASCII in every line; its unsigned char keeps high bytes
  // from turning negative in the comparison.
  EXPECT_NE(log[0].find("ok\\xc3\\xff"), std::string::npos) << log[0];
  for (const std::string& line : log)
    for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << line;
}

// The backup stands in for a save that is there but unreadable. With no save at all the start
// counts as a first launch, and the 77 coins are not brought back.
TEST_F(SaveFileTest, AMissingSaveStartsFreshEvenWithABackupBesideIt) {
  Spit(Backup(), Record(77, 2).ToJson());
  SaveFile::LoadResult r = save->Read();
  EXPECT_EQ(r.source, SaveFile::Source::Fresh);
  EXPECT_TRUE(r.record.Tutorial());
  EXPECT_EQ(r.record.Coins(), 0);
  EXPECT_TRUE(fs::exists(Backup())) << "the old backup is left alone";
  EXPECT_TRUE(AsideFiles().empty());
}

// Fractions of a second are dropped, not rounded: 1766456795.9 still gives second 35.
TEST(FileTimeStamp, IsUtc) {
  EXPECT_EQ(FileTimeStamp(0), "19700101T000000Z");
  EXPECT_EQ(FileTimeStamp(1766456795.9), "20251223T022635Z");
}

}  // namespace
}  // namespace game
