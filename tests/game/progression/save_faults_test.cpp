// The save against a disk that fails and a power that goes: whatever happens
// part way through a save, the loader finds the old record or the new one.
//
// - Faults: every call a save makes to the file system is made to fail in
//   turn (k = 1, 2, ... until a save goes through untouched): no space, an
//   I/O error, a short write; failing once, and failing from then on.
// - Power cuts: a save against a file system in memory that knows what was
//   synced; a cut after each of its steps leaves only what had reached the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/clocks.h"
#include "engine/core/file_storage.h"
#include "engine/core/file_system.h"
#include "game/file_text.h"
#include "game/progression/save_file.h"
#include "platform/log.h"
#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing_support::FaultyFileSystem;
using testing_support::MemoryFileSystem;

PlayerData Record(int coins) {
  PlayerData d;
  d.SetCoins(coins);
  d.SetStageId(coins / 100);
  return d;
}

/// Descriptors this process has open.
size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

struct Figures {
  int trials = 0, failedSaves = 0;
};

TEST(SaveFaults, EveryFailingCallLeavesTheOldOrTheNewRecordAndTheGameGoesOn) {
  char tmpl[] = "/tmp/palmclash_faults_XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  const std::string path = (dir / "palmclash.dat").string();
  pc::ManualUtcClock clock{1766456795.0};
  std::vector<std::string> log;
  const int sink = pc::AddLogSink([&](std::string_view l) { log.emplace_back(l); });

  const PlayerData oldRecord = Record(100), newRecord = Record(200);
  Figures figures;
  for (auto fault : {FaultyFileSystem::Fault::NoSpace, FaultyFileSystem::Fault::IoError,
                     FaultyFileSystem::Fault::ShortWrite}) {
    for (auto span : {FaultyFileSystem::Span::Once, FaultyFileSystem::Span::EveryTimeAfter}) {
      for (int k = 1;; ++k) {
        SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)) + ", span " +
                     std::to_string(static_cast<int>(span)) + ", call " + std::to_string(k));
        fs::remove_all(dir);
        fs::create_directories(dir);
        FaultyFileSystem faults(pc::SystemFileSystem());
        pc::FileStorage storage({.dataDir = dir.string(), .fileSystem = &faults});
        SaveFile save(storage, clock, path);
        // Two saves, so that there is a backup to keep as well.
        ASSERT_TRUE(save.Write(Record(50)));
        ASSERT_TRUE(save.Write(oldRecord));
        log.clear();
        const size_t descriptors = OpenDescriptors();

        faults.Arm(k, fault, span);
        const bool saved = save.Write(newRecord);
        const bool struck = faults.Failures() > 0;
        faults.Disarm();
        ++figures.trials;

        // Nothing is held open, whatever failed.
        EXPECT_TRUE(faults.OpenDescriptors().empty());
        EXPECT_EQ(OpenDescriptors(), descriptors);
        // A failure is said; a save that went through holds the new record.
        if (!saved) {
          ++figures.failedSaves;
          EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                  [](const std::string& l) { return l.find("save failed") != std::string::npos; }));
        }
        // What the next start finds: the old record or the new one, never a
        // fresh one or a broken file.
        SaveFile next(storage, clock, path);
        SaveFile::LoadResult loaded = next.Read();
        EXPECT_EQ(loaded.source, SaveFile::Source::File);
        EXPECT_TRUE(loaded.record == (saved ? newRecord : oldRecord) ||
                    (!saved && loaded.record == newRecord))
            << loaded.record.ToJson();
        // The game goes on: with the disk well again the next save goes through.
        EXPECT_TRUE(save.Write(Record(300)));
        EXPECT_EQ(next.Read().record, Record(300));
        if (!struck) break;  // k is past the last call a save makes
      }
    }
  }
  pc::RemoveLogSink(sink);
  fs::remove_all(dir);
  // The figures for the notes: trials run and saves that failed among them.
  std::printf("save faults: %d trials, %d failed saves\n", figures.trials, figures.failedSaves);
  EXPECT_GT(figures.failedSaves, 20);
}

/// The records a power cut may leave, as the loader sees them.
struct CutResult {
  size_t cuts = 0, images = 0;
};

CutResult CutEverywhere(const MemoryFileSystem::Files& before, const PlayerData& oldRecord, bool hadOld,
                        const PlayerData& newRecord) {
  pc::ManualUtcClock clock{1766456795.0};
  const std::string path = "/data/palmclash.dat";
  MemoryFileSystem disk({"/data"}, before);
  pc::FileStorage storage({.dataDir = "/data", .fileSystem = &disk});
  SaveFile save(storage, clock, path);
  EXPECT_TRUE(save.Write(newRecord));
  EXPECT_EQ(disk.OpenDescriptors(), 0u);

  CutResult result;
  for (size_t cut = 0; cut < disk.Steps(); ++cut) {
    ++result.cuts;
    for (const MemoryFileSystem::Files& image : disk.CrashImages(cut)) {
      ++result.images;
      SCOPED_TRACE("power cut after step " + std::to_string(cut) + " (" + disk.StepName(cut) + ")");
      MemoryFileSystem after({"/data"}, image);
      pc::FileStorage restarted({.dataDir = "/data", .fileSystem = &after});
      SaveFile::LoadResult loaded = SaveFile(restarted, clock, path).Read();
      if (hadOld && loaded.record == oldRecord) {
        EXPECT_EQ(loaded.source, SaveFile::Source::File);
      } else if (loaded.record == newRecord) {
        EXPECT_EQ(loaded.source, SaveFile::Source::File);
      } else {
        // Only a first save may find nothing yet: the fresh record it had before.
        EXPECT_FALSE(hadOld) << loaded.record.ToJson();
        EXPECT_EQ(loaded.source, SaveFile::Source::Fresh);
      }
      // Nothing is kept aside: no cut leaves a broken save.
      EXPECT_TRUE(loaded.keptAside.empty());
      // And the leftovers of the cut save are gone after the start.
      for (const auto& [name, data] : after.Contents())
        EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
    }
  }
  return result;
}

TEST(SaveFaults, APowerCutAtAnyStepLeavesTheOldOrTheNewRecord) {
  const PlayerData older = Record(50), oldRecord = Record(100), newRecord = Record(200);
  // A save over an existing save and backup, and the very first save.
  CutResult over = CutEverywhere({{"/data/palmclash.dat", oldRecord.ToJson()}, {"/data/palmclash.dat.bak", older.ToJson()}},
                                 oldRecord, true, newRecord);
  CutResult first = CutEverywhere({}, PlayerData{}, false, newRecord);
  std::printf("power cuts: %zu cuts, %zu disk images (over a save), %zu cuts, %zu images (first save)\n", over.cuts,
              over.images, first.cuts, first.images);
  EXPECT_GT(over.images, over.cuts);
}

TEST(SaveFaults, TheDurabilityModelSeesALostRename) {
  // The model itself: without the folder's sync a rename may be lost, and
  // without the file's sync its bytes may be.
  MemoryFileSystem disk({"/d"}, {{"/d/a", "old"}});
  int fd = disk.Open("/d/t", O_WRONLY | O_CREAT | O_EXCL, 0600);
  disk.Write(fd, "new", 3);
  disk.Close(fd);
  disk.Rename("/d/t", "/d/a");
  const auto images = disk.CrashImages(disk.Steps() - 1);
  // Before the create, after it, after the rename: and the bytes were never synced.
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[0].at("/d/a"), "old");
  EXPECT_EQ(images[2].at("/d/a"), "") << "renamed without its bytes: the classic empty file";
}

}  // namespace
}  // namespace game
