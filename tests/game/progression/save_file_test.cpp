// The save file against the real file storage in a scratch folder: a save
// that dies half way never costs the last good record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/clocks.h"
#include "engine/core/file_storage.h"
#include "game/file_text.h"
#include "game/progression/save_file.h"
#include "platform/log.h"

namespace game {
namespace {

namespace fs = std::filesystem;

using testing::Slurp;

void Spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

PlayerData Record(int coins, int stage) {
  PlayerData d;
  d.SetCoins(coins);
  d.SetStageId(stage);
  return d;
}

struct SaveFileTest : ::testing::Test {
  fs::path dir;
  std::unique_ptr<pc::FileStorage> storage;
  pc::ManualUtcClock clock{1766456795.0};  // 2025-12-23T02:26:35Z
  std::unique_ptr<SaveFile> save;
  std::vector<std::string> log;
  int sink = 0;

  void SetUp() override {
    char tmpl[] = "/tmp/palmclash_save_XXXXXX";
    dir = mkdtemp(tmpl);
    storage = std::make_unique<pc::FileStorage>(pc::FileStorageOptions{.dataDir = dir.string()});
    save = std::make_unique<SaveFile>(*storage, clock, (dir / "palmclash.dat").string());
    sink = pc::AddLogSink([this](std::string_view l) { log.emplace_back(l); });
  }
  void TearDown() override {
    pc::RemoveLogSink(sink);
    fs::remove_all(dir);
  }
  fs::path Main() const { return dir / "palmclash.dat"; }
  fs::path Backup() const { return dir / "palmclash.dat.bak"; }
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("palmclash.dat.unreadable-", 0) == 0)
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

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

TEST_F(SaveFileTest, InterruptedSavesLeaveThePreviousRecordLoadable) {
  const struct {
    const char* what;
    size_t failAfterBytes;  // where the file system gives up
    bool killedBeforeRename;
    bool backupBlocked;     // the backup's place is taken by something that cannot be replaced
  } cases[] = {
      {"write fails half way", 40, false, false},
      {"disk full from the first byte", 0, false, false},
      {"process killed between write and rename", SIZE_MAX, true, false},
      {"previous file cannot be kept as the backup", SIZE_MAX, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    storage->SetFailWritesAfterBytes(SIZE_MAX);
    ASSERT_TRUE(save->Write(Record(100, 3)));

    log.clear();
    if (c.backupBlocked) {
      fs::remove(Backup());
      fs::create_directories(Backup() / "in_the_way");
    }
    if (c.killedBeforeRename) {
      // What such a death leaves: a whole temporary file beside the untouched save.
      Spit(dir / "palmclash.dat.tmp.4242", Record(999, 4).ToJson());
    } else {
      storage->SetFailWritesAfterBytes(c.failAfterBytes);
      EXPECT_FALSE(save->Write(Record(999, 4)));
      ASSERT_EQ(log.size(), 1u);
      EXPECT_NE(log[0].find("save failed"), std::string::npos) << log[0];
    }
    EXPECT_EQ(save->Read().record, Record(100, 3));

    // The next save, with the disk healthy again, goes through.
    storage->SetFailWritesAfterBytes(SIZE_MAX);
    if (c.backupBlocked) fs::remove_all(Backup());
    ASSERT_TRUE(save->Write(Record(200, 5)));
    EXPECT_EQ(save->Read().record, Record(200, 5));
  }
}

TEST_F(SaveFileTest, CorruptFileIsKeptAsideAndTheBackupLoads) {
  ASSERT_TRUE(save->Write(Record(1, 1)));
  ASSERT_TRUE(save->Write(Record(2, 2)));
  Spit(Main(), "{\"coins\": 5, \"stageId\"");
  log.clear();
  SaveFile::LoadResult r = save->Read();
  EXPECT_EQ(r.source, SaveFile::Source::Backup);
  EXPECT_EQ(r.record, Record(1, 1));
  EXPECT_EQ(AsideFiles(), std::vector<std::string>{"palmclash.dat.unreadable-20251223T022635Z"});
  EXPECT_EQ(Slurp(dir / AsideFiles()[0]), "{\"coins\": 5, \"stageId\"");  // kept byte for byte
  EXPECT_FALSE(fs::exists(Main()));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("kept aside"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("backup"), std::string::npos) << log[1];
}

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

TEST_F(SaveFileTest, OneMistypedKeyCostsOnlyThatKey) {
  Spit(Main(), R"({"stageId":7,"coins":"lots","haptic":false,"unknownKey":1})");
  log.clear();
  SaveFile::LoadResult r = save->Read();
  EXPECT_EQ(r.source, SaveFile::Source::File);
  EXPECT_EQ(r.record.StageId(), 7);
  EXPECT_EQ(r.record.Coins(), 0);
  EXPECT_FALSE(r.record.Haptic());
  EXPECT_FALSE(r.record.Tutorial());  // a record that loads is not a first launch
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("coins"), std::string::npos);
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SaveFileTest, AMissingSaveStartsFreshEvenWithABackupBesideIt) {
  Spit(Backup(), Record(77, 2).ToJson());
  SaveFile::LoadResult r = save->Read();
  EXPECT_EQ(r.source, SaveFile::Source::Fresh);
  EXPECT_TRUE(r.record.Tutorial());
  EXPECT_EQ(r.record.Coins(), 0);
  EXPECT_TRUE(fs::exists(Backup())) << "the old backup is left alone";
  EXPECT_TRUE(AsideFiles().empty());
}

TEST(FileTimeStamp, IsUtc) {
  EXPECT_EQ(FileTimeStamp(0), "19700101T000000Z");
  EXPECT_EQ(FileTimeStamp(1766456795.9), "20251223T022635Z");
}

}  // namespace
}  // namespace game
