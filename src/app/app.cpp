#include "app/app.h"

#include <signal.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

#include "app/browser_page.h"
#include "app/command_line.h"
#include "app/desktop_loop.h"
#include "app/game_setup.h"
#include "app/headless_loop.h"
#include "app/log_sinks.h"
#include "app/script.h"
#include "app/script_runner.h"
#include "app/narrator.h"
#include "app/trace_writer.h"
#include "demo/demo.h"
#include "engine/core/clocks.h"
#include "engine/core/file_storage.h"
#include "engine/ui/font_library.h"
#include "engine/window/display.h"
#include "platform/automation.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/trace.h"

namespace app {

namespace fs = std::filesystem;

namespace {

void PrintError(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

/// Where the remote variables come from when --remote-config names no file.
constexpr const char* kDefaultRemoteConfig = "remote_config.json";

/// The game's data: --assets-dir, else the installed copy found from the
/// program's own place (share/palmclash/assets beside its bin/, or assets/
/// right beside it), else the source tree it was built from.
std::string FindAssetsDir(const std::string& given) {
  if (!given.empty()) return given;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const fs::path& dir : {exe.parent_path().parent_path() / "share" / "palmclash" / "assets",
                                exe.parent_path() / "assets"})
      if (fs::is_directory(dir / "scene", ec)) return dir.string();
  }
  return std::string(PALMCLASH_SOURCE_DIR) + "/assets";
}

}  // namespace

std::optional<pc::RemoteVariables> ParseRemoteConfig(std::string_view text, const std::string& label,
                                                     std::string* error) {
  std::string why;
  auto parsed = pc::ParseJsonLimited(text, {}, &why);
  if (!parsed) {
    *error = label + ": not valid JSON (" + why + ")";
    return std::nullopt;
  }
  auto variables = pc::RemoteVariablesFromJson(*parsed, &why);
  if (!variables) *error = label + ": " + why;
  return variables;
}

std::optional<pc::RemoteVariables> ReadRemoteConfig(const std::string& path, std::string* error) {
  std::string why;
  // Never more than the parser would take: /dev/zero or a pipe is refused, not read forever.
  std::optional<std::string> text = pc::ReadRegularFile(path, pc::JsonLimits{}.maxBytes, &why);
  if (!text) {
    *error = "cannot read the remote config file " + why;
    return std::nullopt;
  }
  return ParseRemoteConfig(*text, path, error);
}

pc::automation::RunOptions RunOptionsFor(const CommandLine& options, uint64_t seed) {
  pc::automation::RunOptions run;
  run.headless = options.headless;
  run.autoplay = options.autoplay;
  run.botSkill = options.botSkill;
  run.botPolicy = options.botPolicy;
  run.seed = seed;
  run.scripted = !options.scriptFile.empty();
  return run;
}

namespace {

/// The remote variables where --remote-config names none: remote_config.json
/// in the data folder when there is one. A bad one is said and left out;
/// the game plays on its own tuning.
pc::RemoteVariables DefaultRemoteConfig(const pc::Storage& storage) {
  const std::string path = storage.DataFolder() + "/" + kDefaultRemoteConfig;
  if (!storage.Exists(path)) return {};
  std::string error;
  auto variables = ReadRemoteConfig(path, &error);
  if (!variables) {
    pc::LogWarning("palmclash: " + error + "; no remote variables this run");
    return {};
  }
  pc::Log("remote variables: " + path);
  return std::move(*variables);
}

// Set by SIGINT/SIGTERM; read by the frame loop.
volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void OnStopSignal(int) { g_stopRequested = 1; }

/// Ctrl+C or a kill ends a run the way quitting does: components get their
/// quit call (the record is saved) and the trace gets its "final" line. A
/// second signal kills at once. A window run takes the same handler in place
/// of the one SDL may have set: it goes by the same frame loop.
class StopSignals final : public pc::System {
 public:
  StopSignals() {
    g_stopRequested = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~StopSignals() override {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  void PollEvents(pc::World& world) override {
    if (g_stopRequested && !world.QuitRequested()) {
      pc::LogWarning("palmclash: stopped by a signal");
      world.RequestQuit();
    }
  }

 private:
  struct sigaction oldInt_ {}, oldTerm_ {};
};

/// One run of the game, from backends to the "final" event. Each phase
/// answers nullopt to go on, or the exit status to stop with.
class Run {
 public:
  explicit Run(CommandLine options) : options_(std::move(options)) {}
  ~Run() {
    // The scene goes before the providers that point into it, and both before the log.
    world_.reset();
    pc::automation::ResetAll();
    trace_.Uninstall();
    logs_.RemoveAll();
  }

  /// Runs to the end and answers the exit status. In a web page it answers
  /// kRunsInPage at once: the page's frames drive the run from then on, and
  /// the Run must outlive this call.
  int Execute() {
    // From the first moment: a signal while the scene loads still ends the run
    // at its first frame, with the record saved and the trace closed.
    stopSignals_ = std::make_unique<StopSignals>();
    if (auto stop = ReadInputs()) return *stop;
    if (auto stop = StartPlatform()) return *stop;
    if (auto stop = BuildScene()) return Finish(*stop);
    const bool headless = options_.headless;
    // The desktop runs until the player quits unless told otherwise, and so
    // does the bot: it stops at its round ends, or says the game is stuck.
    maxSeconds_ = options_.maxSeconds.value_or(headless && options_.autoplay == 0 ? kDefaultMaxSeconds : 0);
    if (!headless && InBrowserPage()) {
      pageLoop_ = std::make_unique<FrameLoop>(*world_, runner_.get(), maxSeconds_, /*fixedStep=*/false);
      StartBrowserLoop(*world_, *pageLoop_, [this](LoopResult result) { Finish(StatusOf(result)); });
      return kRunsInPage;
    }
    try {
      return Finish(StatusOf(headless ? RunHeadlessLoop(*world_, runner_.get(), maxSeconds_)
                                      : RunDesktopLoop(*world_, runner_.get(), maxSeconds_)));
    } catch (const pc::DataError& e) {
      // Scene data read late is as bad as scene data read early.
      pc::LogError(std::string("palmclash: ") + e.what());
      return Finish(kExitBadInput);
    }
  }
  static constexpr int kRunsInPage = -1;

 private:
  std::optional<int> ReadInputs();
  std::optional<int> StartPlatform();
  std::optional<int> BuildScene();
  int StatusOf(const LoopResult& result);
  int Finish(int status);

  CommandLine options_;
  uint64_t seed_ = 1;
  std::vector<ScriptCommand> script_;
  std::optional<pc::SceneData> sceneData_;
  pc::automation::RunOptions runOptions_;
  pc::RemoteVariables remote_;  ///< --remote-config's, until the ad network takes them
  LogSinks logs_;
  TraceWriter trace_;
  Backends backends_;
  std::unique_ptr<StopSignals> stopSignals_;
  std::unique_ptr<pc::World> world_;
  std::unique_ptr<ScriptRunner> runner_;
  std::unique_ptr<FrameLoop> pageLoop_;  ///< the loop the page's frames drive
  double maxSeconds_ = 0;
  std::string assetsDir_;
};

// Everything the command line names is read before anything starts, so a
// typo costs nothing.
std::optional<int> Run::ReadInputs() {
  seed_ = options_.seed.value_or(options_.headless ? 1 : std::random_device{}());
  if (!options_.scriptFile.empty()) {
    try {
      script_ = LoadScript(options_.scriptFile);
    } catch (const ScriptError& e) {
      PrintError(std::string("palmclash: ") + e.what());
      return kExitBadInput;
    }
  }
  runOptions_ = RunOptionsFor(options_, seed_);
  if (!options_.remoteConfigFile.empty()) {
    std::string error;
    auto remote = ReadRemoteConfig(options_.remoteConfigFile, &error);
    if (!remote) {
      PrintError("palmclash: " + error);
      return kExitBadInput;
    }
    remote_ = std::move(*remote);
  }
  try {
    assetsDir_ = FindAssetsDir(options_.assetsDir);
    const std::string sceneDir = assetsDir_ + "/scene";
    if (!fs::is_directory(sceneDir)) throw pc::DataError(sceneDir, "", "no scene data folder here");
    sceneData_ = pc::SceneData::Load(sceneDir, options_.sceneOverrideFile);
  } catch (const pc::DataError& e) {
    PrintError(std::string("palmclash: ") + e.what());
    return kExitBadInput;
  }
  if (!options_.traceFile.empty()) {
    std::string error;
    if (!trace_.Open(options_.traceFile, &error)) {
      PrintError("palmclash: " + error);
      return kExitBadInput;
    }
  }
  return std::nullopt;
}

// Backends, log and trace, and the world they serve.
std::optional<int> Run::StartPlatform() {
  try {
    CreateBackends(backends_, options_.headless, seed_, options_.dataDir, options_.windowWidth,
                   options_.windowHeight);
  } catch (const BackendFailure& e) {
    PrintError(std::string("palmclash: ") + e.what());
    return e.Status();
  }
  // The terminal hears of what went wrong; the file keeps every line.
  // A read-only folder costs the log file, not the game: the log goes to the
  // terminal whole instead, and the saves say for themselves that they fail.
  std::string error;
  const bool logFile = logs_.AddFile(backends_.storage->StateFolder(), &error);
  logs_.AddStderr(options_.verbose || !logFile);
  if (!logFile) pc::LogWarning("palmclash: " + error + "; the log goes to the terminal instead");

  backends_.remoteVariables =
      options_.remoteConfigFile.empty() ? DefaultRemoteConfig(*backends_.storage) : std::move(remote_);
  world_ = std::make_unique<pc::World>(backends_.services);
  AttachBackends(backends_, *world_);
  world_->AddSystem(stopSignals_.get());
  trace_.SetWorld(world_.get());
  const bool scripted = !options_.scriptFile.empty();
  if (scripted) {
    ScriptEnvironment env;
    env.screenshotDir = options_.screenshotDir;
    if (auto* clock = backends_.manualClock)
      env.advanceClock = [clock](double minutes) { clock->Advance(minutes * 60.0); };
    runner_ = std::make_unique<ScriptRunner>(std::move(script_), std::move(env));
    trace_.SetObserver([this](std::string_view name) { runner_->OnEvent(name); });
  }
  if (options_.narrate) {
    trace_.SetListener([](std::string_view name, const nlohmann::json& fields) {
      if (auto line = NarrateEvent(name, fields)) {
        std::printf("%s\n", line->c_str());
        std::fflush(stdout);
      }
    });
  }
  // wait_event watches the trace, so a script needs it even without a file.
  if (scripted || options_.narrate || !options_.traceFile.empty()) {
    trace_.Install();
    logs_.AddTrace();
  }

  pc::TraceEvent("start", [&] {
    return pc::TraceFields{{"version", PALMCLASH_VERSION}, {"seed", seed_}, {"headless", options_.headless}};
  });
  pc::Log(std::string("palmclash ") + PALMCLASH_VERSION + (options_.headless ? " headless" : " desktop") +
          ", seed " + std::to_string(seed_));
  pc::Log("data folder: " + backends_.storage->DataFolder());
  pc::Log("assets folder: " + assetsDir_);
  return std::nullopt;
}

std::optional<int> Run::BuildScene() {
  pc::automation::SetOptions(std::move(runOptions_));
  try {
    // The window's start-up counts towards the splash's time.
    if (!options_.headless) world_->SetLaunchLead(pc::SecondsSinceLaunch());
    // The game checks the shape of what it reads here, so data errors still come.
    BuildGame(*world_, *sceneData_);
    // The game registers its own commands while it builds; only now can names be checked.
    if (runner_) runner_->CheckCommandsKnown(options_.scriptFile);
  } catch (const pc::DataError& e) {
    pc::LogError(std::string("palmclash: ") + e.what());
    return kExitBadInput;
  } catch (const ScriptError& e) {
    pc::LogError(std::string("palmclash: ") + e.what());
    return kExitBadInput;
  }
  return std::nullopt;
}

int Run::StatusOf(const LoopResult& result) {
  const bool headless = options_.headless;
  const double maxSeconds = maxSeconds_;
  switch (result.end) {
    case LoopEnd::ScriptFailed:
      pc::LogError("palmclash: " + runner_->Failure());
      return kExitScriptTimeout;
    case LoopEnd::BotFailed:
      pc::LogError("palmclash: autoplay: " + pc::automation::Bot().failure);
      return kExitScriptTimeout;
    case LoopEnd::TimeLimit:
      if (runner_ && !runner_->Finished()) {
        const ScriptCommand* cmd = runner_->Current();
        std::ostringstream line;
        line << "palmclash: script timed out after " << maxSeconds << " s of " << (headless ? "simulated" : "real")
             << " time waiting on line " << cmd->line << ": " << cmd->text;
        pc::LogError(line.str());
        return kExitScriptTimeout;
      }
      if (options_.autoplay > 0) {
        // The bot quits the moment it has its round ends; a run stopped short is not one.
        std::ostringstream line;
        line << "palmclash: autoplay saw " << pc::automation::Bot().roundEnds << " of " << options_.autoplay
             << " round ends before --max-seconds " << maxSeconds << " ran out";
        pc::LogError(line.str());
        return kExitScriptTimeout;
      }
      pc::Log("palmclash: stopped after " + std::to_string(result.frames) + " frames (--max-seconds)");
      return kExitOk;
    case LoopEnd::Quit:
    case LoopEnd::ScriptDone:
      break;
  }
  return kExitOk;
}

int Run::Finish(int status) {
  // Components save on quit; that must happen before the record is reported.
  world_->NotifyQuit();
  // The last save's folder sync lands before the run says it is done.
  if (std::string unsynced = backends_.files ? backends_.files->FinishFolderSyncs() : ""; !unsynced.empty())
    pc::LogWarning("saved, but " + unsynced);
  pc::TraceEvent("final", [&] {
    return pc::TraceFields{
        {"screen", pc::automation::CurrentScreen()}, {"player", pc::automation::CurrentState()}, {"exit", status}};
  });
  trace_.Close();
  if (!trace_.WriteError().empty()) {
    // A run whose record of itself is lost has not done what it was asked.
    PrintError("palmclash: " + trace_.WriteError());
    if (status == kExitOk) status = kExitBadInput;
  }
  return status;
}

/// `--demo`: the engine's demo scene instead of the game. The command line
/// has refused every option it would not use.
int RunDemoProgram(const CommandLine& options) {
  demo::DemoOptions demo;
  demo.headless = options.headless;
  demo.width = options.windowWidth;
  demo.height = options.windowHeight;
  // Headless, it stops as the game does; a window runs until it is closed.
  const double seconds = options.maxSeconds.value_or(options.headless ? kDefaultMaxSeconds : 0);
  demo.frames = static_cast<int>(std::min(std::ceil(seconds * 60.0 - 1e-9), double(std::numeric_limits<int>::max())));
  if (!options.screenshotDir.empty()) demo.screenshotPath = options.screenshotDir + "/demo.png";
  LogSinks logs;
  logs.AddStderr(options.verbose);
  std::string error;
  const int status = demo::RunDemo(demo, &error);
  if (status != kExitOk) PrintError("palmclash: " + error);
  return status;
}

}  // namespace

int RunApp(int argc, const char* const* argv) {
  ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (parsed.exitNow) {
    if (!parsed.output.empty()) std::fputs(parsed.output.c_str(), stdout);
    if (!parsed.error.empty()) PrintError(parsed.error);
    return parsed.exitStatus;
  }
  CommandLine options = std::move(parsed.options);
  if (!options.headless && !pc::HasDisplay()) {
    // Same game, no window: say so once and go on headless.
    PrintError("palmclash: no display found; running the headless game instead");
    options.headless = true;
  }
  if (options.demo) return RunDemoProgram(options);
  // The game's own fonts, where it carries them (the browser build does).
  pc::ui_detail::FontLibrary::SetPackedFolder(FindAssetsDir(options.assetsDir) + "/fonts");
  auto run = std::make_unique<Run>(std::move(options));
  const int status = run->Execute();
  if (status == Run::kRunsInPage) {
    // The page's frames own the run now; it lives as long as the page.
    run.release();
    return kExitOk;
  }
  return status;
}

}  // namespace app
