#pragma once
// A file system in memory that knows what has reached the disk, for power
// cuts. A file's bytes are safe once the file is synced; a folder's entries
// (files created, renamed, linked, removed) once the folder is synced. Every
// change is recorded with the whole state after it, so a test can ask what a
// power cut after any change could leave behind:
//   - file contents as they were last synced (unsynced bytes are lost), and
//   - the folder's entries as they were at its last sync plus any prefix of
//     the entry changes made since (the journal keeps them in order, but the
//     cut may come before any of them is written).
// Paths are absolute; there are no symbolic links. Main thread only.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/file_system.h"

namespace testing_support {

class MemoryFileSystem final : public pc::FileSystem {
 public:
  /// Files by path, as a crash would leave them (or as a test sets them up).
  using Files = std::map<std::string, std::string>;

  /// Starts with `folders` and `files`, all of it on the disk already.
  explicit MemoryFileSystem(const std::vector<std::string>& folders = {}, const Files& files = {}) {
    for (const std::string& f : folders) names_[f] = NewInode(true, {});
    for (const auto& [path, data] : files) names_[path] = NewInode(false, data);
    steps_.push_back({"start", names_, inodes_, true});
  }

  struct Inode {
    bool folder = false;
    std::string data;
    std::string synced;
    mode_t mode = 0600;
  };
  /// One recorded change, with the state after it.
  struct Step {
    std::string what;  ///< "write .palmclash.dat.tmp.4242.1", "rename ..."
    std::map<std::string, int> names;
    std::map<int, Inode> inodes;
    bool folderSynced = false;  ///< this step synced the folders' entries
    bool entryChange = false;   ///< this step created, renamed, linked or removed a name
  };

  /// Changes recorded so far; step 0 is the start.
  size_t Steps() const { return steps_.size(); }
  const std::string& StepName(size_t i) const { return steps_[i].what; }

  /// Every state a power cut right after step `cut` could leave: regular
  /// files by path with their synced contents.
  std::vector<Files> CrashImages(size_t cut) const {
    size_t synced = 0;
    for (size_t i = 0; i <= cut; ++i)
      if (steps_[i].folderSynced) synced = i;
    std::vector<Files> images;
    for (size_t i = synced; i <= cut; ++i) {
      if (i != synced && !steps_[i].entryChange) continue;
      Files files;
      for (const auto& [path, id] : steps_[i].names) {
        const Inode& node = steps_[cut].inodes.at(id);
        if (!node.folder) files[path] = node.synced;
      }
      if (std::find(images.begin(), images.end(), files) == images.end()) images.push_back(std::move(files));
    }
    return images;
  }

  /// Regular files as they stand now (synced or not).
  Files Contents() const {
    Files files;
    for (const auto& [path, id] : names_)
      if (!inodes_.at(id).folder) files[path] = inodes_.at(id).data;
    return files;
  }
  size_t OpenDescriptors() const { return fds_.size(); }
  /// Processes the temporary files may name; only these count as running.
  std::vector<long> running{};

  // --- pc::FileSystem ---
  int Open(const std::string& path, int flags, mode_t mode) override {
    auto it = names_.find(path);
    if (it == names_.end()) {
      if (!(flags & O_CREAT)) return Err(ENOENT);
      if (!ParentExists(path)) return Err(ENOENT);
      names_[path] = NewInode(false, {});
      inodes_[names_[path]].mode = mode & 0777;
      Record("create " + Base(path), false, true);
      it = names_.find(path);
    } else {
      if ((flags & O_CREAT) && (flags & O_EXCL)) return Err(EEXIST);
      Inode& node = inodes_[it->second];
      if ((flags & O_DIRECTORY) && !node.folder) return Err(ENOTDIR);
      if (node.folder && (flags & O_ACCMODE) != O_RDONLY) return Err(EISDIR);
      if ((flags & O_TRUNC) && !node.folder && !node.data.empty()) {
        node.data.clear();
        Record("truncate " + Base(path), false, false);
      }
    }
    const int fd = nextFd_++;
    fds_[fd] = {it->second, 0, (flags & O_APPEND) != 0, (flags & O_ACCMODE) != O_RDONLY};
    return fd;
  }
  ssize_t Read(int fd, void* buffer, size_t size) override {
    auto it = fds_.find(fd);
    if (it == fds_.end()) return Err(EBADF);
    const std::string& data = inodes_[it->second.inode].data;
    if (it->second.offset >= data.size()) return 0;
    const size_t n = std::min(size, data.size() - it->second.offset);
    std::memcpy(buffer, data.data() + it->second.offset, n);
    it->second.offset += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t Write(int fd, const void* bytes, size_t size) override {
    auto it = fds_.find(fd);
    if (it == fds_.end() || !it->second.writable) return Err(EBADF);
    std::string& data = inodes_[it->second.inode].data;
    if (it->second.append) it->second.offset = data.size();
    if (data.size() < it->second.offset + size) data.resize(it->second.offset + size);
    data.replace(it->second.offset, size, static_cast<const char*>(bytes), size);
    it->second.offset += size;
    Record("write " + std::to_string(size) + " bytes", false, false);
    return static_cast<ssize_t>(size);
  }
  int Fsync(int fd) override {
    auto it = fds_.find(fd);
    if (it == fds_.end()) return Err(EBADF);
    Inode& node = inodes_[it->second.inode];
    if (node.folder) {
      Record("sync the folder", true, false);
    } else {
      node.synced = node.data;
      Record("sync a file", false, false);
    }
    return 0;
  }
  int Fstat(int fd, struct stat* st) override {
    auto it = fds_.find(fd);
    if (it == fds_.end()) return Err(EBADF);
    Fill(inodes_[it->second.inode], st);
    return 0;
  }
  int Fchmod(int fd, mode_t mode) override {
    auto it = fds_.find(fd);
    if (it == fds_.end()) return Err(EBADF);
    inodes_[it->second.inode].mode = mode & 0777;
    return 0;
  }
  int ClearFlags(int fd, int) override { return fds_.count(fd) ? 0 : Err(EBADF); }
  int Close(int fd) override { return fds_.erase(fd) ? 0 : Err(EBADF); }
  int Stat(const std::string& path, struct stat* st) override { return Lstat(path, st); }
  int Lstat(const std::string& path, struct stat* st) override {
    auto it = names_.find(path);
    if (it == names_.end()) return Err(ENOENT);
    Fill(inodes_[it->second], st);
    return 0;
  }
  int Rename(const std::string& from, const std::string& to) override {
    auto it = names_.find(from);
    if (it == names_.end()) return Err(ENOENT);
    if (auto target = names_.find(to); target != names_.end() && inodes_[target->second].folder)
      return Err(EISDIR);
    const int id = it->second;
    names_.erase(it);
    names_[to] = id;
    Record("rename " + Base(from) + " to " + Base(to), false, true);
    return 0;
  }
  int Link(const std::string& from, const std::string& to) override {
    auto it = names_.find(from);
    if (it == names_.end()) return Err(ENOENT);
    if (names_.count(to)) return Err(EEXIST);
    names_[to] = it->second;
    Record("link " + Base(from) + " as " + Base(to), false, true);
    return 0;
  }
  int Unlink(const std::string& path) override {
    auto it = names_.find(path);
    if (it == names_.end()) return Err(ENOENT);
    if (inodes_[it->second].folder) return Err(EISDIR);
    names_.erase(it);
    Record("remove " + Base(path), false, true);
    return 0;
  }
  int Mkdir(const std::string& path, mode_t) override {
    if (names_.count(path)) return Err(EEXIST);
    names_[path] = NewInode(true, {});
    Record("make folder " + path, false, true);
    return 0;
  }
  int List(const std::string& dir, std::vector<std::string>* out) override {
    auto it = names_.find(dir);
    if (it == names_.end() || !inodes_[it->second].folder) return Err(ENOENT);
    out->clear();
    const std::string prefix = dir + "/";
    for (const auto& [path, id] : names_)
      if (path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos)
        out->push_back(path.substr(prefix.size()));
    return 0;
  }
  bool ProcessAlive(long pid) override { return std::find(running.begin(), running.end(), pid) != running.end(); }
  long ProcessId() override { return 4242; }

 private:
  struct Descriptor {
    int inode = 0;
    size_t offset = 0;
    bool append = false;
    bool writable = false;
  };

  static int Err(int e) {
    errno = e;
    return -1;
  }
  static std::string Base(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
  bool ParentExists(const std::string& path) const {
    const std::string parent = path.substr(0, path.find_last_of('/'));
    auto it = names_.find(parent);
    return it != names_.end() && inodes_.at(it->second).folder;
  }
  int NewInode(bool folder, const std::string& data) {
    const int id = nextInode_++;
    inodes_[id] = {folder, data, data, folder ? 0700u : 0600u};
    return id;
  }
  static void Fill(const Inode& node, struct stat* st) {
    *st = {};
    st->st_mode = (node.folder ? S_IFDIR : S_IFREG) | node.mode;
    st->st_size = static_cast<off_t>(node.data.size());
  }
  void Record(std::string what, bool folderSynced, bool entryChange) {
    steps_.push_back({std::move(what), names_, inodes_, folderSynced, entryChange});
  }

  std::map<std::string, int> names_;
  std::map<int, Inode> inodes_;
  std::map<int, Descriptor> fds_;
  std::vector<Step> steps_;
  int nextInode_ = 1;
  int nextFd_ = 3;
};

}  // namespace testing_support
