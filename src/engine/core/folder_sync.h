#pragma once
// Making a rename last: after a whole-file write renames its temporary over
// the file, the folder is synced so the new name survives a power cut too.
// That is a second flush to the disk; on a thread of its own (native builds,
// folder_sync_native.cpp) the frame that saved does not wait for it. In the
// browser (folder_sync_web.cpp) there are no threads and it happens at once.
//
// The same thread lets go of a file's old copies: a backup kept by a rename
// over the previous one would free that one's blocks inside the save, a cost
// as large as the rename itself. Held under a second name until then, the
// rename only drops a name and the freeing happens here, beside the frame.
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

  /// A file to hold under a second name until the next hold of the same file.
  struct Hold {
    std::string file;  ///< the file as it stands now (a backup just made)
    std::string as;    ///< a fresh name beside it for the second link
  };

  /// Asks for `dir` to be synced; asking again before its turn syncs it once.
  /// With `hold` (native builds; the browser has no blocks worth freeing
  /// later), first links `hold.file` as `hold.as` and unlinks the name the
  /// file was held under before, which frees the copy it held. Holding is
  /// only an economy: a link or unlink that fails costs the next save the
  /// freeing, nothing else. Every name still held is unlinked at destruction.
  void Request(const std::string& dir, Hold hold = {});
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
