/*
 * Starts a program with an edited copy of this process's environment, waits for it to end and
 * gathers its exit status and output into a ProgramRun. The three public launchers differ only in
 * the program and signal they pass to one shared Run, which captures stdout and stderr through
 * files in the work folder. The readers at the end turn a JSON Lines trace into parsed events that
 * can be filtered by name or reduced to one text field.
 */
#include "run_program.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace scenario {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "palmclash_scenario_XXXXXX").string();
  // mkdtemp replaces the X's in the buffer itself, so the path is taken from it only afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing, as an exception leaving a
  // destructor would end the test program.
  std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::Write(const std::string& name, const std::string& text) const {
  std::string path = File(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

namespace {
ProgramRun Run(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
               const std::vector<std::string>& envChanges, int signal, int afterMs);
}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& workDir,
                      const std::vector<std::string>& envChanges) {
  return Run(PALMCLASH_BINARY, args, workDir, envChanges, 0, 0);
}

ProgramRun RunProgramAndSignal(const std::vector<std::string>& args, const std::string& workDir, int signal,
                               int afterMs, const std::vector<std::string>& envChanges) {
  return Run(PALMCLASH_BINARY, args, workDir, envChanges, signal, afterMs);
}

ProgramRun RunCommand(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                      const std::vector<std::string>& envChanges) {
  return Run(program, args, workDir, envChanges, 0, 0);
}

namespace {
ProgramRun Run(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
               const std::vector<std::string>& envChanges, int signal, int afterMs) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e, name = entry.substr(0, entry.find('='));
    bool changed = false;
    // Without '=' find gives npos and substr keeps the whole text, so "HOME" and "HOME=/x" both
    // drop the inherited HOME; only the second is added back below.
    for (auto& c : envChanges) changed |= c.substr(0, c.find('=')) == name;
    if (!changed) env.push_back(entry);
  }
  for (auto& c : envChanges)
    if (c.find('=') != std::string::npos) env.push_back(c);
  std::vector<char*> cenv = NullTerminated(env);

  // Files, unlike pipes, cannot fill up and block the child while nobody reads until it has
  // exited.
  const std::string errPath = workDir + "/.stderr", outPath = workDir + "/.stdout";
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv = NullTerminated(argv);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  ProgramRun run;
  // posix_spawn does no PATH search and returns its error number directly. The child keeps this
  // process's current directory; workDir only holds the captures.
  int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << cargv[0];
    return run;
  }
  // Signal 0 means none. A child that has already exited stays unreaped until waitpid, so its pid
  // cannot yet belong to another process.
  if (signal != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    kill(pid, signal);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal follows the shell's convention: SIGTERM (15) gives 143.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.stderrText = ReadText(errPath);
  run.stdoutText = ReadText(outPath);
  std::filesystem::remove(errPath);
  std::filesystem::remove(outPath);
  return run;
}

}  // namespace

// A file that cannot be opened reads as an empty string, with no error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<nlohmann::json> ReadJsonLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::istringstream in(ReadText(path));
  std::string line;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
    // A malformed line is kept as a discarded value, so indexes still match the file's lines.
    out.push_back(std::move(j));
  }
  return out;
}

std::vector<nlohmann::json> EventsNamed(const std::vector<nlohmann::json>& trace, const std::string& ev) {
  std::vector<nlohmann::json> out;
  for (auto& e : trace)
    if (e.value("ev", "") == ev) out.push_back(e);
  return out;
}

std::vector<std::string> EventTexts(const std::vector<nlohmann::json>& trace, const std::string& ev,
                                    const std::string& field) {
  std::vector<std::string> out;
  // An event without the field adds an empty string, keeping one entry per event; a field that is
  // not text makes value() throw.
  for (auto& e : EventsNamed(trace, ev)) out.push_back(e.value(field, ""));
  return out;
}

}  // namespace scenario
