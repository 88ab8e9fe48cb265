#include "engine/core/file_storage.h"

#include <filesystem>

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

bool WriteAll(int fd, const char* data, size_t size, size_t limit, int* err) {
  size_t done = 0;
  while (done < size) {
    size_t chunk = size - done;
    if (done + chunk > limit) {
      chunk = limit > done ? limit - done : 0;
      if (chunk == 0) {
        *err = ENOSPC;
        return false;
      }
    }
    ssize_t n = ::write(fd, data + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

/// A fresh file created 0600 next to `target`; never reuses an existing name.
int CreateTemp(const std::string& target, std::string* tmpPath, int* err) {
  static unsigned counter = 0;
  std::string dir = ParentOf(target), base = BaseName(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *tmpPath = dir + "/." + base + ".tmp." + std::to_string(getpid()) + "." + std::to_string(++counter);
    int fd = ::open(tmpPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      *err = errno;
      return -1;
    }
  }
  *err = EEXIST;
  return -1;
}

void SyncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

/// Copies `from` into a new 0600 file at `to` (replacing it atomically).
bool CopyFile(const std::string& from, const std::string& to, int* err) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *err = errno;
    return false;
  }
  std::string tmp;
  int out = CreateTemp(to, &tmp, err);
  if (out < 0) {
    ::close(in);
    return false;
  }
  char buf[1 << 16];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *err = errno;
      ok = false;
      break;
    }
    if (n == 0) break;
    if (!WriteAll(out, buf, static_cast<size_t>(n), std::numeric_limits<size_t>::max(), err)) {
      ok = false;
      break;
    }
  }
  ::close(in);
  if (ok && ::fsync(out) != 0) *err = errno, ok = false;
  if (::close(out) != 0 && ok) *err = errno, ok = false;
  if (ok && ::rename(tmp.c_str(), to.c_str()) != 0) *err = errno, ok = false;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}
}  // namespace

std::string MakeFolders(const std::string& path, unsigned mode) {
  if (path.empty()) return "empty folder name";
  std::string cur;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    cur = path.substr(0, slash);
    pos = slash + 1;
    if (cur.empty()) continue;
    if (::mkdir(cur.c_str(), mode) != 0 && errno != EEXIST) return cur + ": " + Reason(errno);
  }
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return path + ": " + Reason(errno);
  if (!S_ISDIR(st.st_mode)) return path + ": not a folder";
  return {};
}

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
    : options_(std::move(options)), folders_(ResolveStorageFolders(options_)) {
  std::string e = MakeFolders(folders_.data);
  if (e.empty() && folders_.state != folders_.data) e = MakeFolders(folders_.state);
  folderError_ = e;
}

std::string FileStorage::Resolve(const std::string& path) const {
  if (!path.empty() && path[0] == '/') return path;
  return folders_.data + "/" + path;
}

bool FileStorage::Exists(const std::string& path) const {
  struct stat st{};
  return ::stat(Resolve(path).c_str(), &st) == 0;
}

std::optional<std::string> FileStorage::ReadFile(const std::string& path, std::string* error) const {
  std::string full = Resolve(path);
  int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = full + ": " + Reason(errno);
    return std::nullopt;
  }
  std::string out;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = full + ": " + Reason(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

FileResult FileStorage::WriteFileAtomic(const std::string& path, std::string_view data,
                                        const std::string& backupPath) {
  const std::string full = Resolve(path);
  const std::string dir = ParentOf(full);
  auto fail = [&](const std::string& what, int err) {
    return FileResult{false, full + ": " + what + ": " + Reason(err)};
  };
  if (std::string e = MakeFolders(dir); !e.empty()) return {false, full + ": " + e};

  std::string tmp;
  int err = 0;
  int fd = CreateTemp(full, &tmp, &err);
  if (fd < 0) return fail("cannot create temporary file", err);

  bool ok = WriteAll(fd, data.data(), data.size(), options_.failWritesAfterBytes, &err);
  if (ok && ::fsync(fd) != 0) err = errno, ok = false;
  if (::close(fd) != 0 && ok) err = errno, ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    return fail("write failed", err);
  }

  if (!backupPath.empty() && Exists(full)) {
    std::string backup = Resolve(backupPath);
    // A hard link costs nothing; across file systems (or where links are
    // refused) fall back to a copy. Either way the backup is replaced whole.
    std::string linkTmp = backup + ".link." + std::to_string(getpid());
    ::unlink(linkTmp.c_str());
    bool backed = false;
    if (::link(full.c_str(), linkTmp.c_str()) == 0) {
      backed = ::rename(linkTmp.c_str(), backup.c_str()) == 0;
      if (!backed) err = errno, ::unlink(linkTmp.c_str());
    }
    if (!backed) backed = CopyFile(full, backup, &err);
    if (!backed) {
      ::unlink(tmp.c_str());
      return fail("cannot keep the previous file as " + backup, err);
    }
  }

  if (::rename(tmp.c_str(), full.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot replace the file", err);
  }
  SyncFolder(dir);
  if (options_.afterWrite) options_.afterWrite();
  return {};
}

FileResult FileStorage::AppendLine(const std::string& path, std::string_view line) {
  const std::string full = Resolve(path);
  if (std::string e = MakeFolders(ParentOf(full)); !e.empty()) return {false, full + ": " + e};
  int fd = ::open(full.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return {false, full + ": " + Reason(errno)};
  std::string buf(line);
  buf.push_back('\n');
  int err = 0;
  bool ok = WriteAll(fd, buf.data(), buf.size(), std::numeric_limits<size_t>::max(), &err);
  ::close(fd);
  if (!ok) return {false, full + ": " + Reason(err)};
  return {};
}

FileResult FileStorage::Rename(const std::string& from, const std::string& to) {
  std::string a = Resolve(from), b = Resolve(to);
  if (::rename(a.c_str(), b.c_str()) != 0) return {false, a + " -> " + b + ": " + Reason(errno)};
  if (options_.afterWrite) options_.afterWrite();
  return {};
}

}  // namespace pc
