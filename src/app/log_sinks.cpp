/*
 * Each Add method registers a callback with pc::AddLogSink and stores the returned id, so
 * RemoveAll can take back what this object added. The file callback holds a bare FILE pointer, so
 * it may run only while file_ is open. The destructor ends in RemoveAll.
 */
#include "app/log_sinks.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/file_storage.h"
#include "engine/core/file_system.h"

#include "platform/log.h"
#include "platform/trace.h"

namespace app {

namespace {
void WriteLine(std::FILE* f, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), f);
  std::fputc('\n', f);
}
}  // namespace

LogSinks::~LogSinks() { RemoveAll(); }

void LogSinks::AddStderr(bool verbose) {
  ids_.push_back(pc::AddLogSink([verbose](pc::LogLevel level, std::string_view line) {
    if (verbose || level >= pc::LogLevel::Warning) WriteLine(stderr, line);
  }));
}

bool LogSinks::AddFile(const std::string& folder, std::string* error) {
  std::string path = folder + "/palmclash.log";
  // Private like the save, and never through a link someone left in its place.
  std::string why;
  const int fd = pc::OpenPrivateFile(pc::SystemFileSystem(), path, /*append=*/false, &why);
  std::FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (!f) {
    // fdopen owns the descriptor only when it succeeds. On failure it is closed here, after errno
    // is read, because close may overwrite errno.
    if (fd >= 0) {
      why = path + ": " + std::strerror(errno);
      close(fd);
    }
    if (error) *error = "cannot write the log file " + why;
    return false;
  }
  // Line buffered: the last lines before a crash are the ones that matter.
  std::setvbuf(f, nullptr, _IOLBF, 0);
  file_ = f;
  path_ = path;
  ids_.push_back(pc::AddLogSink([f](std::string_view line) { WriteLine(f, line); }));
  return true;
}

void LogSinks::AddTrace() {
  ids_.push_back(pc::AddLogSink([](std::string_view line) {
    pc::TraceEvent("log", [&] { return pc::TraceFields{{"text", std::string(line)}}; });
  }));
}

void LogSinks::RemoveAll() {
  // Sinks go before fclose, as the file sink still writes through its captured pointer.
  for (int id : ids_) pc::RemoveLogSink(id);
  ids_.clear();
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace app
