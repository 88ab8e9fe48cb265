// Folder syncs beside the write: they land, once per folder asked, and a
// folder that cannot be synced is told, not lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/file_storage.h"
#include "engine/core/file_system.h"
#include "engine/core/folder_sync.h"

using namespace pc;

namespace {

/// The operating system's calls, but a folder's fsync is counted, can be
/// held until released, and can fail with EIO. Safe from any thread.
class FolderSyncProbe final : public FileSystem {
 public:
  std::atomic<int> folderSyncs{0};
  std::atomic<bool> fail{false};

  void Hold() {
    std::lock_guard lock(m_);
    held_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(m_);
      held_ = false;
    }
    cv_.notify_all();
  }
  /// Waits (up to 10 s) until a folder sync is held.
  bool WaitHeld() {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [this] { return waiting_; });
  }

  int Open(const std::string& path, int flags, mode_t mode) override { return os().Open(path, flags, mode); }
  ssize_t Read(int fd, void* buffer, size_t size) override { return os().Read(fd, buffer, size); }
  ssize_t Write(int fd, const void* data, size_t size) override { return os().Write(fd, data, size); }
  int Fsync(int fd) override {
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return os().Fsync(fd);
    {
      std::unique_lock lock(m_);
      waiting_ = true;
      cv_.notify_all();
      cv_.wait(lock, [this] { return !held_; });
      waiting_ = false;
    }
    ++folderSyncs;
    if (fail) {
      errno = EIO;
      return -1;
    }
    return os().Fsync(fd);
  }
  int Fstat(int fd, struct stat* st) override { return os().Fstat(fd, st); }
  int Fchmod(int fd, mode_t mode) override { return os().Fchmod(fd, mode); }
  int ClearFlags(int fd, int clear) override { return os().ClearFlags(fd, clear); }
  int Close(int fd) override { return os().Close(fd); }
  int Stat(const std::string& path, struct stat* st) override { return os().Stat(path, st); }
  int Lstat(const std::string& path, struct stat* st) override { return os().Lstat(path, st); }
  int Rename(const std::string& from, const std::string& to) override { return os().Rename(from, to); }
  int Link(const std::string& from, const std::string& to) override { return os().Link(from, to); }
  int Unlink(const std::string& path) override { return os().Unlink(path); }
  int Mkdir(const std::string& path, mode_t mode) override { return os().Mkdir(path, mode); }
  int List(const std::string& dir, std::vector<std::string>* names) override { return os().List(dir, names); }
  long ProcessId() override { return os().ProcessId(); }
  bool ProcessAlive(long pid) override { return os().ProcessAlive(pid); }

 private:
  static FileSystem& os() { return SystemFileSystem(); }
  std::mutex m_;
  std::condition_variable cv_;
  bool held_ = false;
  bool waiting_ = false;
};

struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/pc_folder_sync_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// In the browser build there are no threads: a folder syncs as it is asked
// for, and these tests, which hold a sync back, have nothing to hold.
#ifdef __EMSCRIPTEN__
#define SKIP_WITHOUT_THREADS() GTEST_SKIP() << "no threads in the browser build"
#else
#define SKIP_WITHOUT_THREADS() (void)0
#endif

}  // namespace

TEST(FolderSync, AFolderAskedForAgainBeforeItsTurnIsSyncedOnce) {
  SKIP_WITHOUT_THREADS();
  TempDir a, b;
  FolderSyncProbe fs;
  FolderSync sync(fs);
  fs.Hold();
  sync.Request(a.path);
  ASSERT_TRUE(fs.WaitHeld());  // the worker holds a; b waits its turn
  sync.Request(b.path);
  sync.Request(b.path);
  fs.Release();
  EXPECT_EQ(sync.Finish(), "");
  EXPECT_EQ(fs.folderSyncs, 2);
  // Asked for again after its sync landed, it is synced again.
  sync.Request(b.path);
  EXPECT_EQ(sync.Finish(), "");
  EXPECT_EQ(fs.folderSyncs, 3);
}

TEST(FileStorage, ASaveReturnsRenamedAndItsFolderSyncIsToldWhenItFails) {
  SKIP_WITHOUT_THREADS();
  TempDir tmp;
  FolderSyncProbe fs;
  FileStorage s({.dataDir = tmp.path, .fileSystem = &fs, .syncFoldersInBackground = true});
  fs.Hold();
  FileResult r = s.WriteFileAtomic("palmclash.dat", "record one", "palmclash.dat.bak");
  // In place before the folder's sync has landed.
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.warning, "");
  EXPECT_EQ(s.ReadFile("palmclash.dat"), "record one");
  fs.Release();
  EXPECT_EQ(s.FinishFolderSyncs(), "");
  EXPECT_EQ(fs.folderSyncs, 1);

  fs.fail = true;
  ASSERT_TRUE(s.WriteFileAtomic("palmclash.dat", "record two", "palmclash.dat.bak"));
  EXPECT_EQ(s.FinishFolderSyncs(), "the folder " + tmp.path + " could not be synced: Input/output error");
  EXPECT_EQ(s.FinishFolderSyncs(), "");  // told once
  EXPECT_EQ(s.ReadFile("palmclash.dat"), "record two");
  EXPECT_EQ(s.ReadFile("palmclash.dat.bak"), "record one");
}

TEST(FileStorage, TheBackupIsHeldUnderOneSecondNameUntilTheStorageCloses) {
  SKIP_WITHOUT_THREADS();
  TempDir tmp;
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(tmp.path)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  {
    FileStorage s({.dataDir = tmp.path, .syncFoldersInBackground = true});
    for (const char* record : {"one", "two", "three", "four"})
      ASSERT_TRUE(s.WriteFileAtomic("palmclash.dat", record, "palmclash.dat.bak"));
    EXPECT_EQ(s.FinishFolderSyncs(), "");
    // The backup is the previous record, and it alone is held: the older
    // copies were let go of as the holds moved on.
    EXPECT_EQ(s.ReadFile("palmclash.dat"), "four");
    EXPECT_EQ(s.ReadFile("palmclash.dat.bak"), "three");
    const std::vector<std::string> held = names();
    ASSERT_EQ(held.size(), 3u) << testing::PrintToString(held);
    EXPECT_EQ(held[0].rfind(".palmclash.dat.bak.held.tmp." + std::to_string(getpid()) + ".", 0), 0u) << held[0];
    struct stat st{};
    ASSERT_EQ(::stat((tmp.path + "/palmclash.dat.bak").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"palmclash.dat", "palmclash.dat.bak"}));
}
