#pragma once
// Runs the built game as a child process in a private temporary folder and
// reads back what it left: exit status, stderr, trace lines.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace scenario {

struct ProgramRun {
  int exitStatus = -1;
  std::string stderrText;
  std::string stdoutText;
};

/// A fresh folder under the system temp dir, removed when this goes away.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  /// Writes `text` to `name` in the folder; returns its path.
  std::string Write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

/// Runs PALMCLASH_BINARY with `args` and waits for it. `envChanges` are
/// "NAME=value" to set or "NAME" to remove from this process's environment.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& workDir,
                      const std::vector<std::string>& envChanges = {});
/// Runs another program (a script of the project, say) the same way.
ProgramRun RunCommand(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                      const std::vector<std::string>& envChanges = {});
/// Runs PALMCLASH_BINARY, sending `signal` to the program once `afterMs` milliseconds have passed.
ProgramRun RunProgramAndSignal(const std::vector<std::string>& args, const std::string& workDir, int signal,
                               int afterMs, const std::vector<std::string>& envChanges = {});

/// Pointers into `strings`, null-terminated, as exec-style calls want them;
/// valid while `strings` lives unchanged.
std::vector<char*> NullTerminated(std::vector<std::string>& strings);

std::string ReadText(const std::string& path);
/// Every line of a JSON Lines file, parsed; a malformed line fails the test.
std::vector<nlohmann::json> ReadJsonLines(const std::string& path);
/// The trace events named `ev`.
std::vector<nlohmann::json> EventsNamed(const std::vector<nlohmann::json>& trace, const std::string& ev);
/// The text field `field` of every event named `ev`, in order ("screen" -> its "name"s).
std::vector<std::string> EventTexts(const std::vector<nlohmann::json>& trace, const std::string& ev,
                                    const std::string& field);

}  // namespace scenario
