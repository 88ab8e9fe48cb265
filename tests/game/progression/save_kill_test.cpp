// The save against kill -9: a child process saves its record in a tight loop
// and reports every save that completed; the parent kills it at seeded random
// moments. After every kill the next start loads the last reported save or
// the one after it (killed after the rename, before the report), never an
// unreadable file and never a fresh record.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/clocks.h"
#include "engine/core/file_storage.h"
#include "game/progression/save_file.h"

namespace game {
namespace {

namespace fs = std::filesystem;

/// The record of save number `n`: every kind of field moves with it.
PlayerData Nth(int32_t n) {
  PlayerData d;
  d.SetCoins(n);
  d.SetStageId(n / 3);
  d.SetLevelId(n % 3);
  d.SetBestHitDistance(n * 7 % 1000);
  d.SetHaptic(n % 2 == 0);
  d.SetSleepTime(n * 1.5);
  return d;
}

/// The child: picks up where the save stands and saves n + 1, n + 2, ... for
/// ever, writing each number to `report` once its save has returned.
[[noreturn]] void SaveForever(const std::string& dir, int report) {
  pc::ManualUtcClock clock{1766456795.0};
  pc::FileStorage storage({.dataDir = dir});
  SaveFile save(storage, clock, dir + "/palmclash.dat");
  int32_t n = save.Read().record.Coins();
  for (;;) {
    ++n;
    if (!save.Write(Nth(n))) _exit(3);
    if (write(report, &n, sizeof n) != sizeof n) _exit(4);
  }
}

TEST(SaveKill, EveryKillLeavesTheLastReportedSaveOrTheNextOne) {
  char tmpl[] = "/tmp/palmclash_kill_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  std::mt19937 random(20260101);  // the kill moments, the same on every run
  constexpr int kKills = 200;
  int32_t reported = 0;  // the last save any child said it completed
  int completedSaves = 0, leftovers = 0;
  pc::ManualUtcClock clock{1766456795.0};

  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    if (child < 0 && kill == 0) {
      close(pipeFds[0]);
      close(pipeFds[1]);
      GTEST_SKIP() << "no processes to start here (the browser build)";
    }
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      SaveForever(dir, pipeFds[1]);
    }
    close(pipeFds[1]);
    auto note = [&](int32_t n) {
      EXPECT_EQ(n, reported + 1);
      reported = n;
      ++completedSaves;
    };
    // The moment: after 0 to 3 saves of this child (counted, so that a slow
    // build kills as often mid-loop as a fast one), then 0 to 2 ms into the
    // next. Kills after none land in the child's first load and save.
    const int after = std::uniform_int_distribution<int>(0, 3)(random);
    for (int32_t i = 0, n = 0; i < after && read(pipeFds[0], &n, sizeof n) == sizeof n; ++i) note(n);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);
    for (int32_t n = 0; read(pipeFds[0], &n, sizeof n) == sizeof n;) note(n);
    close(pipeFds[0]);

    for (const auto& e : fs::directory_iterator(dir)) leftovers += e.path().filename().string().find(".tmp.") != std::string::npos;
    pc::FileStorage storage({.dataDir = dir});
    SaveFile::LoadResult loaded = SaveFile(storage, clock, dir + "/palmclash.dat").Read();
    if (reported == 0 && loaded.source == SaveFile::Source::Fresh) continue;  // killed before any save
    ASSERT_EQ(loaded.source, SaveFile::Source::File) << "never unreadable, never fresh once saved";
    const int32_t n = loaded.record.Coins();
    ASSERT_TRUE(n == reported || n == reported + 1) << "loaded save " << n << ", last reported " << reported;
    EXPECT_EQ(loaded.record, Nth(n));
    EXPECT_TRUE(loaded.keptAside.empty() && loaded.keptCopy.empty());
    // The save that completed unreported is where the next child goes on from.
    reported = n;
    // The start cleared what the kill left.
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
  }
  fs::remove_all(dir);
  std::printf("kill test: %d kills, %d saves completed and reported, %d temporary files left by kills\n", kKills,
              completedSaves, leftovers);
  EXPECT_GT(completedSaves, kKills);
}

}  // namespace
}  // namespace game
