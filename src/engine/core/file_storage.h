#pragma once
// Storage on the local file system: the XDG data and state folders, and
// crash-safe whole-file writes.
#include <cstddef>
#include <functional>
#include <limits>
#include <string>

#include "platform/storage.h"

namespace pc {

struct FileStorageOptions {
  /// --data-dir: holds the save and, beside it, the log and analytics sinks.
  /// Empty: the XDG folders.
  std::string dataDir{};
  /// Environment lookup (tests pass their own); nullptr reads the process environment.
  std::function<const char*(const char*)> getenv{};
  /// Test hook: a write fails as a full disk would once this many bytes of a
  /// file have gone out. The default never triggers.
  size_t failWritesAfterBytes = std::numeric_limits<size_t>::max();
  /// Called after each whole-file write or rename that succeeded: the browser
  /// build stores the folder in IndexedDB then. Appended lines do not call it.
  std::function<void()> afterWrite{};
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

  std::string DataFolder() const override { return folders_.data; }
  std::string StateFolder() const override { return folders_.state; }
  /// Empty when both folders exist; otherwise why one could not be made.
  const std::string& FolderError() const { return folderError_; }

  bool Exists(const std::string& path) const override;
  std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr) const override;
  /// Temp file in the same folder (created 0600, never reusing an existing
  /// name), written, flushed and synced; the previous file hard-linked (or
  /// copied) to `backupPath` when given; renamed over `path`; the folder
  /// synced. Any failure removes the temp file and leaves `path` as it was.
  FileResult WriteFileAtomic(const std::string& path, std::string_view data,
                             const std::string& backupPath = {}) override;
  FileResult AppendLine(const std::string& path, std::string_view line) override;
  FileResult Rename(const std::string& from, const std::string& to) override;

  /// Changes the test hook (see FileStorageOptions).
  void SetFailWritesAfterBytes(size_t bytes) { options_.failWritesAfterBytes = bytes; }

 private:
  std::string Resolve(const std::string& path) const;
  FileStorageOptions options_;
  StorageFolders folders_;
  std::string folderError_;
};

/// Creates `path` and its missing parents with `mode`. Empty string on
/// success, else a one-line reason.
std::string MakeFolders(const std::string& path, unsigned mode = 0700);

}  // namespace pc
