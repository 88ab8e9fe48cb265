#pragma once
// Storage on the local file system: the XDG data and state folders, and
// crash-safe whole-file writes.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/storage.h"

namespace pc {

class FileSystem;
class FolderSync;

struct FileStorageOptions {
  /// --data-dir: holds the save and, beside it, the log and analytics sinks.
  /// Empty: the XDG folders.
  std::string dataDir{};
  /// Environment lookup (tests pass their own); nullptr reads the process environment.
  std::function<const char*(const char*)> getenv{};
  /// The calls every operation goes through; nullptr is the operating
  /// system's. Tests pass one that fails or records; it must outlive the storage.
  FileSystem* fileSystem = nullptr;
  /// Called after each whole-file write or rename that succeeded: the browser
  /// build stores the folder in IndexedDB then. Appended lines do not call it.
  std::function<void()> afterWrite{};
  /// Syncs the folder after a write's rename on a thread of its own, so the
  /// caller does not wait for that second flush (the game's own storage). Off:
  /// before the write returns (what tests of `fileSystem` want: their calls
  /// come from the main thread only).
  bool syncFoldersInBackground = false;
};

/// The two folders for a set of options, without creating anything.
struct StorageFolders {
  std::string data;
  std::string state;
};
StorageFolders ResolveStorageFolders(const FileStorageOptions& options);

/// Relative paths given to a FileStorage are taken from the data folder.
class FileStorage final : public Storage {
 public:
  /// Resolves the folders and creates them (0700) when missing. A folder that
  /// cannot be created is reported by FolderError(); every file operation in
  /// it then fails with a reason instead of crashing.
  explicit FileStorage(FileStorageOptions options = {});
  /// Waits for the folder syncs still under way.
  ~FileStorage() override;

  std::string DataFolder() const override { return folders_.data; }
  std::string StateFolder() const override { return folders_.state; }
  /// Empty when both folders exist; otherwise why one could not be made.
  const std::string& FolderError() const { return folderError_; }

  bool Exists(const std::string& path) const override;
  std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr,
                                      size_t maxBytes = kDefaultMaxFileBytes) const override;
  /// Temp file ".NAME.tmp.PID.N" in the same folder (created 0600, never
  /// reusing an existing name), written, flushed and synced; the previous file
  /// hard-linked (or copied) to `backupPath` when given; renamed over `path`;
  /// the folder synced (in the background with syncFoldersInBackground; a
  /// folder that could not be synced is then in the next write's warning, and
  /// the backup is held under a second temporary name until the next write's
  /// backup, so that its rotation frees the old one beside the caller). The
  /// folder is made when missing. A
  /// failure before the rename removes the temp file and leaves `path` as it
  /// was; a backup that fails only warns.
  FileResult WriteFileAtomic(const std::string& path, std::string_view data,
                             const std::string& backupPath = {}) override;
  FileResult AppendLine(const std::string& path, std::string_view line) override;
  FileResult Rename(const std::string& from, const std::string& to) override;
  std::vector<std::string> RemoveStaleTemporaries(const std::string& path) override;
  /// Waits until every folder sync asked for has landed; the ones that
  /// failed, as a warning line (empty when none did).
  std::string FinishFolderSyncs();

 private:
  std::string Resolve(const std::string& path) const;
  FileSystem& fs_;
  FileStorageOptions options_;
  StorageFolders folders_;
  std::string folderError_;
  std::unique_ptr<FolderSync> folderSync_;  ///< with syncFoldersInBackground
  unsigned holdCounter_ = 0;                ///< names the backups' holds
};

/// Creates `path` and its missing parents with `mode`. Empty string on
/// success, else a one-line reason.
std::string MakeFolders(const std::string& path, unsigned mode = 0700);
std::string MakeFolders(FileSystem& fs, const std::string& path, unsigned mode = 0700);

/// Opens a private file for writing: created 0600 (an older file is made
/// 0600 too), never through a symbolic link, never a pipe or a device, which
/// are refused without waiting. `append` adds to it, else it starts empty. A
/// descriptor, or -1 with a one-line reason in `error`.
int OpenPrivateFile(FileSystem& fs, const std::string& path, bool append, std::string* error);

/// Reads the regular file at `path` whole, refusing anything else (a pipe, a
/// device, a folder) without waiting on it, and anything larger than
/// `maxBytes`, of which never more than maxBytes + 1 bytes are read. nullopt
/// with a one-line reason ("PATH: not a regular file") otherwise.
std::optional<std::string> ReadRegularFile(FileSystem& fs, const std::string& path, size_t maxBytes,
                                           std::string* error);
/// The same through the operating system.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes, std::string* error);

}  // namespace pc
