#pragma once
// Where pc::Log lines go in the program: stderr, "palmclash.log" in the state
// folder and, while a trace is written, "log" trace events. Lines are passed
// on exactly as logged: no timestamps, so headless runs stay reproducible.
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

  /// Every line to stderr.
  void AddStderr();
  /// Every line to `folder`/palmclash.log (truncated at start). False with a
  /// one-line reason when the file cannot be opened.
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
