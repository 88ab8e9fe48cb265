/*
 * Passes each storage file call straight to its POSIX namesake, so the caller sees the raw result
 * and errno. The object behind the interface has no fields of its own, and SystemFileSystem()
 * hands the same one to every caller.
 */
#include "engine/core/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc {

namespace {

class SystemCalls final : public FileSystem {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override { return ::open(path.c_str(), flags, mode); }
  ssize_t Read(int fd, void* buffer, size_t size) override { return ::read(fd, buffer, size); }
  ssize_t Write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
  int Fsync(int fd) override { return ::fsync(fd); }
  int Fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
  int Fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  // F_SETFL replaces the whole set of status flags, so they are read first: clearing O_NONBLOCK
  // this way leaves O_APPEND as it was.
  int ClearFlags(int fd, int clear) override {
    int flags = ::fcntl(fd, F_GETFL);
    return flags < 0 ? -1 : ::fcntl(fd, F_SETFL, flags & ~clear);
  }
  int Close(int fd) override { return ::close(fd); }
  int Stat(const std::string& path, struct stat* st) override { return ::stat(path.c_str(), st); }
  int Lstat(const std::string& path, struct stat* st) override { return ::lstat(path.c_str(), st); }
  int Rename(const std::string& from, const std::string& to) override { return ::rename(from.c_str(), to.c_str()); }
  int Link(const std::string& from, const std::string& to) override { return ::link(from.c_str(), to.c_str()); }
  int Unlink(const std::string& path) override { return ::unlink(path.c_str()); }
  int Mkdir(const std::string& path, mode_t mode) override { return ::mkdir(path.c_str(), mode); }
  int List(const std::string& dir, std::vector<std::string>* names) override {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return -1;
    // Earlier contents are replaced, not added to; a folder that cannot be opened has already
    // returned, leaving `names` untouched.
    names->clear();
    while (dirent* e = ::readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      names->emplace_back(e->d_name);
    }
    ::closedir(d);
    return 0;
  }
  bool ProcessAlive(long pid) override {
    // EPERM: it runs, under someone else.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
  }
  long ProcessId() override { return static_cast<long>(::getpid()); }
};

}  // namespace

FileSystem& SystemFileSystem() {
  // Built on the first call, so it is ready even for callers that run during static
  // initialisation.
  static SystemCalls calls;
  return calls;
}

}  // namespace pc
