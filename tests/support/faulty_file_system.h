#pragma once
// A file system in front of another that makes its k-th call fail, the way a
// full disk, a dying disk or an interrupted write does: once, or that call and
// every one after it. Counts the calls, so a test can walk k = 1, 2, ... over
// every call a save makes.
#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "engine/core/file_system.h"

namespace testing_support {

class FaultyFileSystem final : public pc::FileSystem {
 public:
  enum class Fault {
    NoSpace,     ///< ENOSPC
    IoError,     ///< EIO
    ShortWrite,  ///< a write takes half of what it was given (counted over writes only)
  };
  enum class Span { Once, EveryTimeAfter };

  explicit FaultyFileSystem(pc::FileSystem& inner) : inner_(inner) {}

  /// From now on, call `k` (1-based, counted from here) fails with `fault`.
  void Arm(int k, Fault fault, Span span) {
    armed_ = true;
    k_ = k;
    fault_ = fault;
    span_ = span;
    calls_ = writes_ = failures_ = 0;
  }
  void Disarm() { armed_ = false; }
  /// Calls (or writes, for ShortWrite) seen since Arm, and how many were failed.
  int Calls() const { return fault_ == Fault::ShortWrite ? writes_ : calls_; }
  int Failures() const { return failures_; }
  /// Descriptors opened through here and not yet closed.
  const std::set<int>& OpenDescriptors() const { return open_; }

  int Open(const std::string& path, int flags, mode_t mode) override {
    if (Fail()) return -1;
    int fd = inner_.Open(path, flags, mode);
    if (fd >= 0) open_.insert(fd);
    return fd;
  }
  ssize_t Read(int fd, void* buffer, size_t size) override { return Fail() ? -1 : inner_.Read(fd, buffer, size); }
  ssize_t Write(int fd, const void* data, size_t size) override {
    ++writes_;
    if (fault_ == Fault::ShortWrite) {
      ++calls_;
      if (armed_ && Hit(writes_) && size > 1) {
        ++failures_;
        return inner_.Write(fd, data, size / 2);
      }
      return inner_.Write(fd, data, size);
    }
    return Fail() ? -1 : inner_.Write(fd, data, size);
  }
  int Fsync(int fd) override { return Fail() ? -1 : inner_.Fsync(fd); }
  int Fstat(int fd, struct stat* st) override { return Fail() ? -1 : inner_.Fstat(fd, st); }
  int Fchmod(int fd, mode_t mode) override { return Fail() ? -1 : inner_.Fchmod(fd, mode); }
  int ClearFlags(int fd, int clear) override { return Fail() ? -1 : inner_.ClearFlags(fd, clear); }
  int Close(int fd) override {
    // As on Linux: a close that reports an error has closed the descriptor all the same.
    const bool fail = Fail();
    open_.erase(fd);
    int r = inner_.Close(fd);
    if (fail) {
      errno = fault_ == Fault::NoSpace ? ENOSPC : EIO;
      return -1;
    }
    return r;
  }
  int Stat(const std::string& path, struct stat* st) override { return Fail() ? -1 : inner_.Stat(path, st); }
  int Lstat(const std::string& path, struct stat* st) override { return Fail() ? -1 : inner_.Lstat(path, st); }
  int Rename(const std::string& from, const std::string& to) override {
    return Fail() ? -1 : inner_.Rename(from, to);
  }
  int Link(const std::string& from, const std::string& to) override { return Fail() ? -1 : inner_.Link(from, to); }
  int Unlink(const std::string& path) override { return Fail() ? -1 : inner_.Unlink(path); }
  int Mkdir(const std::string& path, mode_t mode) override { return Fail() ? -1 : inner_.Mkdir(path, mode); }
  int List(const std::string& dir, std::vector<std::string>* names) override {
    return Fail() ? -1 : inner_.List(dir, names);
  }
  bool ProcessAlive(long pid) override { return inner_.ProcessAlive(pid); }
  long ProcessId() override { return inner_.ProcessId(); }

 private:
  bool Hit(int n) const { return span_ == Span::Once ? n == k_ : n >= k_; }
  /// Counts a call; true (errno set) when this one is to fail.
  bool Fail() {
    ++calls_;
    if (!armed_ || fault_ == Fault::ShortWrite || !Hit(calls_)) return false;
    ++failures_;
    errno = fault_ == Fault::NoSpace ? ENOSPC : EIO;
    return true;
  }

  pc::FileSystem& inner_;
  bool armed_ = false;
  int k_ = 0;
  Fault fault_ = Fault::NoSpace;
  Span span_ = Span::Once;
  int calls_ = 0, writes_ = 0, failures_ = 0;
  std::set<int> open_;
};

}  // namespace testing_support
