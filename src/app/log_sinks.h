#pragma once
// Where pc::Log lines go in the program: every line to "palmclash.log" in the
// state folder and, while a trace is written, as "log" trace events; the
// terminal (stderr) gets warnings and errors, or every line when verbose.
// Lines are passed on exactly as logged: no timestamps and no level prefix,
// so headless runs stay reproducible and the game's own lines read as written.
#include <cstdio>
#include <string>
#include <vector>

namespace app {

class LogSinks {
 public:
  LogSinks() = default;
  ~LogSinks();
  LogSinks(const LogSinks&) = delete;
  LogSinks& operator=(const LogSinks&) = delete;

  /// Warnings and errors to stderr; every line when `verbose`.
  void AddStderr(bool verbose);
  /// Every line to `folder`/palmclash.log (truncated at start; 0600, never
  /// through a symbolic link). False with a one-line reason when the file
  /// cannot be opened.
  bool AddFile(const std::string& folder, std::string* error);
  /// Every line as a "log" trace event ({"text": line}).
  void AddTrace();
  /// Removes every sink added here and closes the file.
  void RemoveAll();

  const std::string& FilePath() const { return path_; }

 private:
  std::vector<int> ids_;
  std::FILE* file_ = nullptr;
  std::string path_;
};

}  // namespace app
