#include "engine/core/file_storage.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string_view>

#include "engine/core/file_system.h"
#include "engine/core/folder_sync.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {
std::string Reason(int err) { return std::strerror(err); }

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string HomeFolder(const std::function<const char*(const char*)>& env) {
  const char* home = env("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

// XDG says relative values are to be ignored.
std::string XdgBase(const std::function<const char*(const char*)>& env, const char* var, const char* fallback) {
  const char* v = env(var);
  if (v && v[0] == '/') return v;
  return HomeFolder(env) + fallback;
}

bool WriteAll(FileSystem& fs, int fd, const char* data, size_t size, int* err) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = fs.Write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    if (n == 0) {
      // A write that takes nothing and says nothing: the disk is full.
      *err = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

constexpr const char* kTempMark = ".tmp.";

/// ".NAME.tmp.PID.N": hidden, beside its target, naming the process that wrote it.
std::string TempName(const std::string& target, long pid, unsigned n) {
  return ParentOf(target) + "/." + BaseName(target) + kTempMark + std::to_string(pid) + "." + std::to_string(n);
}

/// A fresh file created 0600 next to `target`; never reuses an existing name.
int CreateTemp(FileSystem& fs, const std::string& target, std::string* tmpPath, int* err) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    *tmpPath = TempName(target, fs.ProcessId(), ++counter);
    int fd = fs.Open(*tmpPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      *err = errno;
      return -1;
    }
  }
  *err = EEXIST;
  return -1;
}

/// Writes `data` into a new temporary file beside `target`, synced and closed.
/// The temp's path, or empty with `err` set (nothing left behind).
std::string WriteTemp(FileSystem& fs, const std::string& target, std::string_view data, int* err) {
  std::string tmp;
  int fd = CreateTemp(fs, target, &tmp, err);
  if (fd < 0) return {};
  bool ok = WriteAll(fs, fd, data.data(), data.size(), err);
  if (ok && fs.Fsync(fd) != 0) *err = errno, ok = false;
  if (fs.Close(fd) != 0 && ok) *err = errno, ok = false;
  if (!ok) {
    fs.Unlink(tmp);
    return {};
  }
  return tmp;
}

/// Copies `from` into a new 0600 file at `to` (replacing it atomically).
bool CopyFile(FileSystem& fs, const std::string& from, const std::string& to, int* err) {
  auto bytes = ReadRegularFile(fs, from, kDefaultMaxFileBytes, nullptr);
  if (!bytes) {
    *err = errno ? errno : EIO;
    return false;
  }
  std::string tmp = WriteTemp(fs, to, *bytes, err);
  if (tmp.empty()) return false;
  if (fs.Rename(tmp, to) != 0) {
    *err = errno;
    fs.Unlink(tmp);
    return false;
  }
  return true;
}

/// Keeps the file at `full` as `backup` too: a hard link costs nothing; across
/// file systems (or where links are refused) a copy. Either way the backup is
/// replaced whole. 0, or an errno.
int KeepBackup(FileSystem& fs, const std::string& full, const std::string& backup) {
  static unsigned counter = 0;
  int err = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string linkTmp = TempName(backup, fs.ProcessId(), ++counter);
    if (fs.Link(full, linkTmp) != 0) {
      err = errno;
      if (err == EEXIST) continue;
      break;
    }
    if (fs.Rename(linkTmp, backup) == 0) return 0;
    err = errno;
    fs.Unlink(linkTmp);
    return err;  // the backup's place cannot be taken; a copy would not fare better
  }
  return CopyFile(fs, full, backup, &err) ? 0 : err;
}

/// The pid in a temporary's name ".NAME.tmp.PID.N" (or an older build's
/// "NAME.link.PID"), for a name that belongs to `base`; -1 otherwise.
long TempOwner(const std::string& name, const std::string& base) {
  auto digits = [](std::string_view s) {
    return !s.empty() && s.size() < 19 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (name.rfind("." + base, 0) == 0) {
    size_t mark = name.rfind(kTempMark);
    if (mark == std::string::npos) return -1;
    std::string_view rest = std::string_view(name).substr(mark + std::strlen(kTempMark));
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos || !digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1))) return -1;
    return std::stol(std::string(rest.substr(0, dot)));
  }
  const std::string oldLink = ".link.";
  if (name.rfind(base, 0) == 0) {
    size_t mark = name.rfind(oldLink);
    if (mark == std::string::npos) return -1;
    std::string_view pid = std::string_view(name).substr(mark + oldLink.size());
    return digits(pid) ? std::stol(std::string(pid)) : -1;
  }
  return -1;
}
}  // namespace

std::string MakeFolders(FileSystem& fs, const std::string& path, unsigned mode) {
  if (path.empty()) return "empty folder name";
  struct stat st{};
  // Already there, as at every save after the first: one call, not one per part.
  if (fs.Stat(path, &st) == 0 && S_ISDIR(st.st_mode)) return {};
  std::string cur;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    cur = path.substr(0, slash);
    pos = slash + 1;
    if (cur.empty()) continue;
    if (fs.Mkdir(cur, mode) != 0 && errno != EEXIST) return cur + ": " + Reason(errno);
  }
  if (fs.Stat(path, &st) != 0) return path + ": " + Reason(errno);
  if (!S_ISDIR(st.st_mode)) return path + ": not a folder";
  return {};
}

std::string MakeFolders(const std::string& path, unsigned mode) { return MakeFolders(SystemFileSystem(), path, mode); }

int OpenPrivateFile(FileSystem& fs, const std::string& path, bool append, std::string* error) {
  // Non-blocking for the open alone: a pipe planted here must not hang the game.
  const int flags =
      O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (append ? O_APPEND : O_TRUNC);
  int fd = fs.Open(path, flags, 0600);
  if (fd < 0) {
    // ELOOP: the name is a link; ENXIO: a pipe nobody reads (or a device without its hardware).
    const int err = errno;
    if (error)
      *error = path + ": " + (err == ELOOP ? std::string("is a symbolic link")
                              : err == ENXIO ? std::string("not a regular file")
                                             : Reason(err));
    return -1;
  }
  struct stat st{};
  std::string why;
  if (fs.Fstat(fd, &st) != 0) why = Reason(errno);
  else if (!S_ISREG(st.st_mode)) why = "not a regular file";
  else if ((st.st_mode & 077) != 0 && fs.Fchmod(fd, 0600) != 0) why = Reason(errno);
  else if (fs.ClearFlags(fd, O_NONBLOCK) != 0) why = Reason(errno);
  if (!why.empty()) {
    fs.Close(fd);
    if (error) *error = path + ": " + why;
    return -1;
  }
  return fd;
}

std::optional<std::string> ReadRegularFile(FileSystem& fs, const std::string& path, size_t maxBytes,
                                           std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = path + ": " + why;
    return std::nullopt;
  };
  int fd = fs.Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(Reason(errno));
  struct stat st{};
  std::string why;
  if (fs.Fstat(fd, &st) != 0) why = Reason(errno);
  else if (!S_ISREG(st.st_mode)) why = "not a regular file";
  if (!why.empty()) {
    fs.Close(fd);
    return fail(why);
  }
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    fs.Close(fd);
    return fail(tooLarge);
  }
  std::string out;
  char buf[1 << 16];
  for (;;) {
    // The size can change under us; never more than one byte past the limit.
    const size_t want = std::min(sizeof buf, maxBytes - out.size() + 1);
    ssize_t n = fs.Read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      fs.Close(fd);
      return fail(Reason(err));
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > maxBytes) {
      fs.Close(fd);
      return fail(tooLarge);
    }
  }
  fs.Close(fd);
  return out;
}

std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes, std::string* error) {
  return ReadRegularFile(SystemFileSystem(), path, maxBytes, error);
}

namespace folder_sync_detail {
int SyncNow(FileSystem& fs, const std::string& dir) {
  int fd = fs.Open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = fs.Fsync(fd) == 0 ? 0 : errno;
  fs.Close(fd);
  return err;
}

std::string FailureText(const std::string& dir, int err) {
  return "the folder " + dir + " could not be synced: " + Reason(err);
}
}  // namespace folder_sync_detail

StorageFolders ResolveStorageFolders(const FileStorageOptions& options) {
  std::function<const char*(const char*)> env = options.getenv;
  if (!env) env = [](const char* name) { return static_cast<const char*>(std::getenv(name)); };
  StorageFolders f;
  if (!options.dataDir.empty()) {
    // A relative --data-dir is taken from the working directory once, here;
    // later relative paths are resolved against the (now absolute) folder.
    std::error_code ec;
    auto abs = std::filesystem::absolute(options.dataDir, ec);
    f.data = ec ? options.dataDir : abs.lexically_normal().string();
    while (f.data.size() > 1 && f.data.back() == '/') f.data.pop_back();
    f.state = f.data;
    return f;
  }
  f.data = XdgBase(env, "XDG_DATA_HOME", "/.local/share") + "/palmclash";
  f.state = XdgBase(env, "XDG_STATE_HOME", "/.local/state") + "/palmclash";
  return f;
}

FileStorage::FileStorage(FileStorageOptions options)
    : fs_(options.fileSystem ? *options.fileSystem : SystemFileSystem()),
      options_(std::move(options)),
      folders_(ResolveStorageFolders(options_)) {
  if (options_.syncFoldersInBackground) folderSync_ = std::make_unique<FolderSync>(fs_);
  std::string e = MakeFolders(fs_, folders_.data);
  if (e.empty() && folders_.state != folders_.data) e = MakeFolders(fs_, folders_.state);
  folderError_ = e;
}

FileStorage::~FileStorage() = default;

std::string FileStorage::FinishFolderSyncs() { return folderSync_ ? folderSync_->Finish() : std::string(); }

std::string FileStorage::Resolve(const std::string& path) const {
  if (!path.empty() && path[0] == '/') return path;
  return folders_.data + "/" + path;
}

bool FileStorage::Exists(const std::string& path) const {
  struct stat st{};
  return fs_.Lstat(Resolve(path), &st) == 0;
}

std::optional<std::string> FileStorage::ReadFile(const std::string& path, std::string* error, size_t maxBytes) const {
  return ReadRegularFile(fs_, Resolve(path), maxBytes, error);
}

FileResult FileStorage::WriteFileAtomic(const std::string& path, std::string_view data,
                                        const std::string& backupPath) {
  const std::string full = Resolve(path);
  const std::string dir = ParentOf(full);
  auto fail = [&](const std::string& what, int err) {
    return FileResult{false, full + ": " + what + ": " + Reason(err), {}};
  };
  int err = 0;
  std::string tmp = WriteTemp(fs_, full, data, &err);
  // The folder is there at every save but one after it went missing: made
  // then, not looked for each time.
  if (tmp.empty() && (err == ENOENT || err == ENOTDIR)) {
    if (std::string e = MakeFolders(fs_, dir); !e.empty()) return {false, full + ": " + e, {}};
    tmp = WriteTemp(fs_, full, data, &err);
  }
  if (tmp.empty()) return fail("write failed", err);

  FileResult result;
  FolderSync::Hold hold;
  struct stat st{};
  if (!backupPath.empty() && fs_.Lstat(full, &st) == 0 && S_ISREG(st.st_mode)) {
    // The save matters more than its backup: a backup that cannot be made
    // (its place taken by a folder, say) is reported and the save goes on.
    const std::string backup = Resolve(backupPath);
    if (int e = KeepBackup(fs_, full, backup); e != 0)
      result.warning = "cannot keep the previous file as " + backup + ": " + Reason(e);
    else if (folderSync_)
      hold = {backup, TempName(backup + ".held", fs_.ProcessId(), ++holdCounter_)};
  }

  if (fs_.Rename(tmp, full) != 0) {
    err = errno;
    fs_.Unlink(tmp);
    return fail("cannot replace the file", err);
  }
  // Renamed; the folder's entry reaches the disk with the folder's sync. A
  // sync that fails is told with the write that follows it.
  std::string unsynced;
  if (folderSync_) {
    unsynced = folderSync_->TakeFailures();
    // The backup just made is held under a second name until the next save's,
    // so that one frees no blocks in the caller's time.
    folderSync_->Request(dir, std::move(hold));
  } else if (int e = folder_sync_detail::SyncNow(fs_, dir); e != 0) {
    unsynced = folder_sync_detail::FailureText(dir, e);
  }
  if (!unsynced.empty()) result.warning = result.warning.empty() ? unsynced : result.warning + "; " + unsynced;
  if (options_.afterWrite) options_.afterWrite();
  return result;
}

FileResult FileStorage::AppendLine(const std::string& path, std::string_view line) {
  const std::string full = Resolve(path);
  if (std::string e = MakeFolders(fs_, ParentOf(full)); !e.empty()) return {false, full + ": " + e, {}};
  std::string error;
  int fd = OpenPrivateFile(fs_, full, /*append=*/true, &error);
  if (fd < 0) return {false, error, {}};
  std::string buf(line);
  buf.push_back('\n');
  int err = 0;
  bool ok = WriteAll(fs_, fd, buf.data(), buf.size(), &err);
  fs_.Close(fd);
  if (!ok) return {false, full + ": " + Reason(err), {}};
  return {};
}

FileResult FileStorage::Rename(const std::string& from, const std::string& to) {
  std::string a = Resolve(from), b = Resolve(to);
  if (fs_.Rename(a, b) != 0) return {false, a + " -> " + b + ": " + Reason(errno), {}};
  if (options_.afterWrite) options_.afterWrite();
  return {};
}

std::vector<std::string> FileStorage::RemoveStaleTemporaries(const std::string& path) {
  const std::string full = Resolve(path);
  const std::string dir = ParentOf(full), base = BaseName(full);
  std::vector<std::string> names, removed;
  if (fs_.List(dir, &names) != 0) return removed;
  std::sort(names.begin(), names.end());
  const long self = fs_.ProcessId();
  for (const std::string& name : names) {
    const long owner = TempOwner(name, base);
    // Our own are leftovers too: nothing of ours is being written while we look.
    if (owner < 0 || (owner != self && fs_.ProcessAlive(owner))) continue;
    if (fs_.Unlink(dir + "/" + name) == 0) removed.push_back(name);
  }
  return removed;
}

}  // namespace pc
