// The desktop opener: xdg-open in a child process (fork and exec, no shell),
// the address as its one argument.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "engine/url/url_report.h"
#include "platform/log.h"
#include "platform/url.h"

namespace pc {

namespace {

/// The first executable `name` along $PATH, found before forking (the child
/// may only make async-signal-safe calls).
std::optional<std::string> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/" + name;
      struct stat st {};
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

/// Starts `program` with the one argument `arg`, detached: a child forks the
/// grandchild that execs and leaves at once, so the browser is nobody's child
/// to wait for. Answers 0, or the errno of what failed (the exec's own
/// through a close-on-exec pipe).
int SpawnDetached(const std::string& program, const std::string& arg) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t child = ::fork();
  if (child < 0) {
    const int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return err;
  }
  if (child == 0) {
    ::close(report[0]);
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      const int devnull = ::open("/dev/null", O_RDONLY);
      if (devnull >= 0) ::dup2(devnull, STDIN_FILENO);
      char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(arg.c_str()), nullptr};
      ::execv(program.c_str(), argv);
      const int err = errno;
      [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
      ::_exit(127);
    }
    if (grandchild < 0) {
      const int err = errno;
      [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
    }
    ::_exit(0);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  return got == static_cast<ssize_t>(sizeof err) ? err : 0;
}

class XdgUrlOpener final : public UrlOpener {
 public:
  bool Open(std::string_view url) override {
    if (!CheckUrlToOpen(url)) return false;
    const std::string address(url);
    const auto program = FindOnPath("xdg-open");
    if (!program) {
      LogWarning("url: cannot open " + address + ": xdg-open is not installed");
      ReportUrl(url, false);
      return false;
    }
    // Checked above: the address starts with http(s)://, so it cannot read as an option.
    if (const int err = SpawnDetached(*program, address); err != 0) {
      LogWarning("url: could not start xdg-open for " + address + ": " + std::strerror(err));
      ReportUrl(url, false);
      return false;
    }
    Log("url: opening " + address);
    ReportUrl(url, true);
    return true;
  }
};

}  // namespace

std::unique_ptr<UrlOpener> CreateSystemUrlOpener() { return std::make_unique<XdgUrlOpener>(); }

}  // namespace pc
