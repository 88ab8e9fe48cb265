#pragma once
// Making a rename last: after a whole-file write renames its temporary over
// the file, the folder is synced so the new name survives a power cut too.
// That is a second flush to the disk; on a thread of its own (native builds,
// folder_sync_native.cpp) the frame that saved does not wait for it. In the
// browser (folder_sync_web.cpp) there are no threads and it happens at once.
//
// A process that dies is not a power cut: the renamed file is in place the
// moment the rename returns. Until the sync lands a power cut leaves the
// previous file, whole.
#include <memory>
#include <string>

namespace pc {

class FileSystem;

class FolderSync {
 public:
  /// Syncs through `fs`, which must be safe to call from another thread (the
  /// operating system's is) and outlive this.
  explicit FolderSync(FileSystem& fs);
  /// Waits for the folders still asked for.
  ~FolderSync();
  FolderSync(const FolderSync&) = delete;
  FolderSync& operator=(const FolderSync&) = delete;

  /// Asks for `dir` to be synced; asking again before its turn syncs it once.
  void Request(const std::string& dir);
  /// The folders that could not be synced since the last call, one
  /// "the folder DIR could not be synced: REASON" each, joined by "; ";
  /// empty when all went well. Does not wait.
  std::string TakeFailures();
  /// Waits until every folder asked for is synced, then TakeFailures().
  std::string Finish();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

namespace folder_sync_detail {
/// Opens, syncs and closes `dir`; 0, or an errno.
int SyncNow(FileSystem& fs, const std::string& dir);
/// The failure line of one folder.
std::string FailureText(const std::string& dir, int err);
}  // namespace folder_sync_detail

}  // namespace pc
