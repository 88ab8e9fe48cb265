#pragma once
// The handful of file calls the storage makes, behind one interface: the
// operating system's by default. Tests put their own in front to make a chosen
// call fail, or run a save against a file system in memory that remembers
// what was synced, to see what a power cut at any point would leave.
//
// Every call answers as its POSIX namesake does: -1 (or a short count) with
// errno set on failure. Main thread only, like all storage.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace pc {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// open(2): a descriptor, or -1.
  virtual int Open(const std::string& path, int flags, mode_t mode = 0) = 0;
  /// read(2): bytes read (0 at the end), or -1.
  virtual ssize_t Read(int fd, void* buffer, size_t size) = 0;
  /// write(2): bytes written, possibly fewer than `size`, or -1.
  virtual ssize_t Write(int fd, const void* data, size_t size) = 0;
  /// fsync(2): on a file its data, on a folder its entries, reach the disk.
  virtual int Fsync(int fd) = 0;
  virtual int Fstat(int fd, struct stat* st) = 0;
  virtual int Fchmod(int fd, mode_t mode) = 0;
  /// fcntl(F_SETFL) with the descriptor's flags minus `clear`.
  virtual int ClearFlags(int fd, int clear) = 0;
  virtual int Close(int fd) = 0;

  /// stat(2): follows symbolic links.
  virtual int Stat(const std::string& path, struct stat* st) = 0;
  /// lstat(2): a symbolic link is reported as itself.
  virtual int Lstat(const std::string& path, struct stat* st) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  /// link(2): a second name for the same file.
  virtual int Link(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
  virtual int Mkdir(const std::string& path, mode_t mode) = 0;
  /// The names in folder `dir` (without "." and ".."), or -1.
  virtual int List(const std::string& dir, std::vector<std::string>* names) = 0;
  /// Whether process `pid` still runs (temporary files carry their writer's pid).
  virtual bool ProcessAlive(long pid) = 0;
  virtual long ProcessId() = 0;
};

/// The operating system's calls. Lives as long as the program.
FileSystem& SystemFileSystem();

}  // namespace pc
