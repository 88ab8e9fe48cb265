// The soak: the headless game played by its bot for many rounds, in every
// game mode, by every bot policy and for many seeds, while the harness pauses
// and resumes it, moves its clock both ways, changes the ad network's
// settings ({"ads": ...}) and hands it random remote variables. A
// watchdog fails the run when no round ends within a bounded stretch of
// simulated time; after every round the harness checks what must hold:
//   - coins: the record's balance is the start's plus every grant and minus
//     every spending the trace reported, each event's balance adding up;
//   - progress: a won level moves the record to the next level (or the next
//     stage after the last one), a lost one leaves it or restarts the stage;
//   - the save on disk is the record in memory;
//   - the heap in use stays flat from round to round.
// On a failure it prints the seed, the mode, the policy and the tail of the
// trace, and exits 1. scripts/soak runs a long one; CTest a short one with fixed seeds.
#include <malloc.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/command_line.h"
#include "app/game_setup.h"
#include "app/script.h"
#include "app/script_runner.h"
#include "app/trace_writer.h"
#include "engine/core/clocks.h"
#include "engine/core/diagnostics.h"
#include "engine/core/file_storage.h"
#include "game/match/game_manager.h"
#include "game/progression/level_manager.h"
#include "game/progression/player_data.h"
#include "game/progression/save_file.h"
#include "platform/automation.h"
#include "platform/scene.h"
#include "platform/storage.h"

namespace soak {
namespace {

namespace fs = std::filesystem;

constexpr const char* kModes[] = {"NORMAL", "LINEAR_WITH_STREAK", "LINEAR_WITHOUT_STREAK"};
constexpr const char* kPolicies[] = {"decline-all", "watch-all", "random"};

struct Settings {
  std::vector<uint64_t> seeds;
  int rounds = 50;
  std::vector<std::string> modes{std::begin(kModes), std::end(kModes)};
  /// The bot's policies, taken in turn: run k of a seed's runs plays by
  /// policy (seed + k) mod n, so three seeds cover every mode with every policy.
  std::vector<std::string> policies{std::begin(kPolicies), std::end(kPolicies)};
  double watchdogSeconds = 180;  ///< simulated seconds with no round end: stuck
  /// Rounds before the heap is watched: caches fill and the allocator settles
  /// over the first few dozen.
  int warmupRounds = 30;
  /// The heap's trend is told from this many watched rounds at least; a
  /// shorter run checks everything else.
  int heapRounds = 100;
  /// How far the floor of the heap in use may rise over the watched rounds, KB.
  double heapSlackKb = 384;
  std::vector<std::string> gameArgs;  ///< the game's own options (after --)
  bool verbose = false;
};

/// One failure: what, and where to look.
struct Failure {
  std::string what;
};

/// The events of a run, kept for the checks and the last ones for a report.
class TraceTail {
 public:
  void Add(std::string line) {
    lines_.push_back(std::move(line));
    if (lines_.size() > 60) lines_.pop_front();
  }
  std::string Text() const {
    std::string out;
    for (const auto& l : lines_) out += "  " + l + "\n";
    return out;
  }

 private:
  std::deque<std::string> lines_;
};

/// Remote variables as the ad service delivers them (text), some plausible,
/// some odd, chosen by `random`. The game mode is the run's own (index `mode`).
pc::RemoteVariables RandomRemoteVariables(std::mt19937_64& random, size_t mode) {
  const std::vector<std::pair<const char*, std::vector<const char*>>> choices = {
      {"ad_start", {"1", "2", "0", "-3"}},
      {"ad_frequency", {"30", "45", "0", "x"}},
      {"acceleration_speed", {"0", "1.5", "3"}},
      {"stage_config", {"", "[]", "{}"}},
      {"hp_config", {"10", "12", "1", " 7 "}},
      {"no_thanks", {"2", "0", "4.5"}},
      {"opp_turn_delay", {"2", "0.5", "1", "5"}},
      {"power_config", {"5", "6.5", "1"}},
      {"experiment_group", {"A", "B", ""}},
      {"slap_rework", {"0", "1", "2"}},
      {"player_okay_hit", {"0.8", "1"}},
      {"player_good_hit", {"1", "1.2"}},
      {"player_great_hit", {"1.5", "1.7"}},
      {"player_perfect_hit", {"2", "2.5"}},
      {"enemy_okay_hit", {"0.8", "0.6"}},
      {"enemy_good_hit", {"1", "0.9"}},
      {"enemy_great_hit", {"1.4", "1.2"}},
      {"enemy_perfect_hit", {"1.8", "1.5"}},
      {"rewardupgrade_test", {"0", "1"}},
      {"winstreak", {"0", "1", "2"}},
  };
  pc::RemoteVariables out;
  for (const auto& [key, values] : choices) {
    if (random() % 3 == 0) continue;  // not every variable is delivered
    out[key] = values[random() % values.size()];
  }
  out["game_mode"] = std::to_string(mode);
  return out;
}

/// The ad network's settings the harness switches between, as {"ads": ...} takes them.
const std::vector<nlohmann::json>& AdFaults() {
  static const std::vector<nlohmann::json> faults = {
      {{"fill", 0.0}},           {{"fill", 1.0}},          {{"fill", 0.5}},
      {{"latency", 8.0}},        {{"latency", 0.0}},       {{"fill", 1.0}, {"latency", 0.2}},
      {{"display", "fail"}},     {{"display", "ok"}},      {{"reward", "close_early"}},
      {{"reward", "watch"}},     {{"video_seconds", 20}},  {{"video_seconds", 2}},
  };
  return faults;
}

/// Heap in use by the program's own allocations, bytes.
size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

class Run {
 public:
  Run(const Settings& settings, uint64_t seed, size_t mode, const std::string& policy)
      : settings_(settings), seed_(seed), mode_(kModes[mode]), modeIndex_(mode), policy_(policy),
        random_(seed * 7919 + mode * 31 + policy.size()) {}

  /// Plays the run to its last round; the failure, or nullopt.
  std::optional<Failure> Play() {
    if (auto f = Build()) return f;
    const int64_t watchdogFrames = static_cast<int64_t>(settings_.watchdogSeconds * 60);
    int64_t sinceRoundEnd = 0;
    while (rounds_ < settings_.rounds) {
      Disturb();
      world_->Step(1.0f / 60.0f);
      ++frame_;
      if (!failure_.empty()) return Fail(failure_);
      if (const std::string& bot = pc::automation::Bot().failure; !bot.empty()) return Fail("the bot: " + bot);
      if (world_->QuitRequested()) return Fail("the game quit before its last round");
      // Paused frames are simulated time too: the pauses here are short.
      if (roundEnded_) {
        roundEnded_ = false;
        sinceRoundEnd = 0;
        if (auto f = CheckRound()) return f;
      } else if (++sinceRoundEnd > watchdogFrames) {
        return Fail("stuck: no round end within " + std::to_string(static_cast<int>(settings_.watchdogSeconds)) +
                    " s of simulated time");
      }
    }
    if (auto f = CheckHeap()) return f;
    return std::nullopt;
  }

  ~Run() {
    runner_.reset();
    world_.reset();
    pc::ClearTraceSink();
    pc::automation::ResetAll();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  int Rounds() const { return rounds_; }
  int64_t Frames() const { return frame_; }
  int Pauses() const { return pauses_; }
  int ClockJumps() const { return clockJumps_; }
  int AdChanges() const { return adChanges_; }
  double HeapGrowthKb() const { return growthKb_; }
  bool HeapChecked() const { return checkedHeap_; }

 private:
  std::optional<Failure> Build() {
    char tmpl[] = "/tmp/palmclash_soak_XXXXXX";
    dir_ = mkdtemp(tmpl);
    app::ParsedCommandLine parsed = app::ParseCommandLine(settings_.gameArgs);
    if (parsed.exitNow) return Fail("the game's options: " + parsed.error);
    app::CommandLine options = parsed.options;
    options.headless = true;
    // The bot plays one round more than the soak counts, so that it never quits first.
    options.autoplay = settings_.rounds + 1;
    options.botPolicy = policy_;
    pc::automation::SetOptions(app::RunOptionsFor(options, seed_));

    pc::SetTraceSink([this](std::string_view name, const nlohmann::json& fields) { OnEvent(name, fields); });
    app::CreateBackends(backends_, /*headless=*/true, seed_, dir_);
    if (options.remoteConfigFile.empty()) {
      backends_.remoteVariables = RandomRemoteVariables(random_, modeIndex_);
    } else {
      std::string error;
      auto remote = app::ReadRemoteConfig(options.remoteConfigFile, &error);
      if (!remote) return Fail(error);
      backends_.remoteVariables = std::move(*remote);
    }
    remote_ = nlohmann::json(backends_.remoteVariables);
    world_ = std::make_unique<pc::World>(backends_.services);
    app::AttachBackends(backends_, *world_);
    try {
      pc::SceneData data = pc::SceneData::Load(std::string(PALMCLASH_SOURCE_DIR) + "/assets/scene",
                                               options.sceneOverrideFile);
      data.Merge({{"game", {{"gameMode", mode_}}}});
      app::BuildGame(*world_, data);
    } catch (const pc::DataError& e) {
      return Fail(std::string("the scene data: ") + e.what());
    }
    const game::PlayerData& record = game::GameManager::PlayerData();
    coins_ = record.Coins();
    stage_ = record.StageId();
    level_ = record.LevelId();
    return std::nullopt;
  }

  /// The harness's own doings before a frame: a pause running out, a new
  /// one, a clock jump, new ad settings.
  void Disturb() {
    if (runner_) {
      runner_->Tick(*world_);
      if (runner_->Failed()) failure_ = "harness command failed: " + runner_->Failure();
      if (runner_->Finished() || runner_->Failed()) runner_.reset();
      return;
    }
    if (pausedFor_ > 0) {
      if (--pausedFor_ == 0) Command({{"app", "resume"}});
      return;
    }
    const auto roll = random_() % 6000;
    if (roll < 3) {
      ++pauses_;
      pausedFor_ = 1 + static_cast<int>(random_() % 240);
      Command({{"app", "pause"}});
    } else if (roll < 5) {
      // Up to three days on or back, as a player resetting the phone's clock.
      ++clockJumps_;
      const double minutes = static_cast<double>(static_cast<int64_t>(random_() % 8641) - 4320);
      Command({{"clock_advance_minutes", minutes}});
    } else if (roll < 7) {
      ++adChanges_;
      Command({{"ads", AdFaults()[random_() % AdFaults().size()]}});
    }
  }

  /// Runs one script command through the same runner scripts use.
  void Command(const nlohmann::json& line) {
    std::vector<app::ScriptCommand> cmds;
    try {
      cmds = app::ParseScript(line.dump(), "soak");
    } catch (const app::ScriptError& e) {
      failure_ = std::string("harness command refused: ") + e.what();
      return;
    }
    app::ScriptEnvironment env;
    if (pc::ManualUtcClock* clock = backends_.manualClock)
      env.advanceClock = [clock](double minutes) { clock->Advance(minutes * 60.0); };
    runner_ = std::make_unique<app::ScriptRunner>(std::move(cmds), std::move(env));
    runner_->Tick(*world_);
    if (runner_->Failed()) failure_ = "harness command failed: " + runner_->Failure();
    if (runner_->Finished() || runner_->Failed()) runner_.reset();
  }

  void OnEvent(std::string_view name, const nlohmann::json& fields) {
    const pc::Time& t = world_ ? world_->time() : pc::Time{};
    tail_.Add(app::FormatTraceLine(name, fields, t.time, t.realtime, t.frameCount));
    if (!failure_.empty()) return;
    if (name == "coins") {
      const int64_t delta = fields.value("delta", int64_t{0}), balance = fields.value("balance", int64_t{-1});
      coins_ += delta;
      if (balance != coins_)
        failure_ = "coins: a change of " + std::to_string(delta) + " left " + std::to_string(balance) +
                   ", the grants and spendings so far add up to " + std::to_string(coins_);
    } else if (name == "ko") {
      OnKnockOut(fields);
    } else if (name == "save" && fields.value("ok", false)) {
      const nlohmann::json& r = fields["record"];
      // The retry after a lost round takes the stage back to its first level.
      if (afterLoss_ && r.value("levelId", -1) == 0 && r.value("stageId", -1) == stage_) level_ = 0;
    } else if (name == "screen" && fields.value("name", "") == "LEVEL_COMPLETE_PANEL") {
      roundEnded_ = true;
    }
  }

  void OnKnockOut(const nlohmann::json& fields) {
    game::GameManager* gm = game::GameManager::Instance();
    const std::string who = fields.value("who", ""), result = fields.value("result", "");
    const int32_t completed = fields.value("completedLevel", -1);
    if (who == "player") {
      if (result != "FAILED") failure_ = "progress: a lost round gave " + result;
      afterLoss_ = true;
      return;
    }
    afterLoss_ = false;
    if (completed != level_) {
      failure_ = "progress: won level " + std::to_string(completed) + " while the record stood at level " +
                 std::to_string(level_);
      return;
    }
    const int32_t last = gm ? gm->LevelManager()->LastLevelId() : 2;
    const std::string expected = completed < last ? "SUCCESS" : "CHAMPIONSHIP";
    if (result != expected) {
      failure_ = "progress: winning level " + std::to_string(completed) + " of 0.." + std::to_string(last) +
                 " gave " + result + ", not " + expected;
      return;
    }
    if (completed < last) {
      level_ = completed + 1;
    } else {
      stage_ = stage_ == INT32_MAX ? stage_ : stage_ + 1;
      level_ = 0;
    }
  }

  std::optional<Failure> CheckRound() {
    ++rounds_;
    const game::PlayerData& record = game::GameManager::PlayerData();
    if (record.Coins() != coins_)
      return Fail("coins: the record holds " + std::to_string(record.Coins()) + ", the trace's grants and spendings " +
                  std::to_string(coins_));
    if (record.StageId() != stage_ || record.LevelId() != level_)
      return Fail("progress: the record stands at stage " + std::to_string(record.StageId()) + " level " +
                  std::to_string(record.LevelId()) + ", the results say stage " + std::to_string(stage_) + " level " +
                  std::to_string(level_));
    // What a start would load now is what the game holds.
    pc::FileStorage storage({.dataDir = dir_});
    std::string error;
    auto text = storage.ReadFile(dir_ + "/" + game::SaveFile::kFileName, &error);
    if (!text) return Fail("save: " + error);
    auto json = pc::ParseJsonLimited(*text);
    if (!json) return Fail("save: the file on disk is not JSON");
    const game::PlayerData onDisk = game::PlayerData::FromJson(*json);
    if (!(onDisk == record))
      return Fail("save: the file on disk holds " + onDisk.ToJson() + " while the game holds " + record.ToJson());
    if (rounds_ > settings_.warmupRounds) heap_.push_back(static_cast<double>(HeapInUse()));
    if (settings_.verbose)
      std::printf("  round %d: stage %d level %d coins %d heap %zu KB\n", rounds_, record.StageId(), record.LevelId(),
                  record.Coins(), HeapInUse() / 1024);
    return std::nullopt;
  }

  std::optional<Failure> CheckHeap() {
#if defined(__SANITIZE_ADDRESS__)
    return std::nullopt;  // the sanitizer's allocator is not the one mallinfo2 reports on
#else
    // The heap in use at a round end swings by some hundred KB with what the
    // round left standing (a thrown body, who won), and caches fill for a few
    // dozen rounds; what must not happen is the floor rising. Compare the
    // lowest of the last quarter of the watched rounds with the lowest of the first.
    const size_t n = heap_.size();
    if (n < static_cast<size_t>(settings_.heapRounds)) return std::nullopt;
    const size_t quarter = n / 4;
    const double first = *std::min_element(heap_.begin(), heap_.begin() + quarter);
    const double last = *std::min_element(heap_.end() - quarter, heap_.end());
    growthKb_ = (last - first) / 1024.0;
    checkedHeap_ = true;
    if (growthKb_ > settings_.heapSlackKb) {
      std::ostringstream s;
      s << "heap: the least in use at a round end rose by " << growthKb_ << " KB from the first quarter of " << n
        << " watched rounds to the last (at most " << settings_.heapSlackKb << " KB allowed)";
      return Fail(s.str());
    }
    return std::nullopt;
#endif
  }

  Failure Fail(const std::string& what) {
    std::ostringstream s;
    s << "soak failed: seed " << seed_ << ", mode " << mode_ << ", bot policy " << policy_ << ", round " << rounds_ + 1 << ", frame " << frame_
      << ": " << what << "\n  remote variables: " << remote_.dump() << "\n  the trace's last lines:\n"
      << tail_.Text();
    return {s.str()};
  }

  const Settings& settings_;
  uint64_t seed_;
  std::string mode_;
  size_t modeIndex_;
  std::string policy_;
  std::mt19937_64 random_;
  std::string dir_;
  nlohmann::json remote_;
  app::Backends backends_;
  std::unique_ptr<pc::World> world_;
  std::unique_ptr<app::ScriptRunner> runner_;
  TraceTail tail_;
  std::string failure_;
  int rounds_ = 0;
  int64_t frame_ = 0;
  bool roundEnded_ = false;
  int pausedFor_ = 0;
  int pauses_ = 0, clockJumps_ = 0, adChanges_ = 0;
  int64_t coins_ = 0;
  int32_t stage_ = 0, level_ = 0;
  bool afterLoss_ = false;
  std::vector<double> heap_;
  double growthKb_ = 0;
  bool checkedHeap_ = false;
};

template <size_t N>
bool AllKnown(const std::vector<std::string>& names, const char* const (&known)[N], const char* what) {
  for (const std::string& n : names)
    if (std::find(std::begin(known), std::end(known), n) == std::end(known)) {
      std::fprintf(stderr, "palmclash_soak: no %s %s\n", what, n.c_str());
      return false;
    }
  return true;
}

int Main(int argc, char** argv) {
  Settings s;
  std::string seeds = "1";
  CLI::App cli{"The soak: the bot plays many rounds under disturbances; checks after every round.", "palmclash_soak"};
  cli.add_option("--seeds", seeds, "Seeds: N, or FIRST-LAST (default 1)");
  cli.add_option("--rounds", s.rounds, "Rounds per run (default 50)")->check(CLI::Range(1, 1000000));
  cli.add_option("--modes", s.modes, "Game modes, a run each (default all three)")->delimiter(',');
  cli.add_option("--bot-policies", s.policies, "Bot policies, taken in turn (default all three)")->delimiter(',');
  cli.add_option("--watchdog", s.watchdogSeconds, "Simulated seconds without a round end that mean stuck (default 180)")
      ->check(CLI::Range(10.0, 100000.0));
  cli.add_option("--heap-slack-kb", s.heapSlackKb, "How far the heap's floor may rise over a run, KB (default 384)")
      ->check(CLI::Range(0.0, 1e7));
  cli.add_option("--heap-warmup", s.warmupRounds, "Rounds before the heap is watched (default 30)")
      ->check(CLI::Range(0, 1000000));
  cli.add_option("--heap-rounds", s.heapRounds, "Watched rounds the heap's trend needs at least (default 100)")
      ->check(CLI::Range(4, 1000000));
  cli.add_flag("--verbose", s.verbose, "A line per round");
  cli.add_option("game", s.gameArgs, "The game's own options, after --: --bot-skill S, --remote-config FILE, ...");
  cli.positionals_at_end();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  const size_t dash = seeds.find('-');
  try {
    const uint64_t first = std::stoull(seeds.substr(0, dash));
    const uint64_t last = dash == std::string::npos ? first : std::stoull(seeds.substr(dash + 1));
    if (last < first || last - first >= 100000) throw std::out_of_range("seeds");
    for (uint64_t seed = first; seed <= last; ++seed) s.seeds.push_back(seed);
  } catch (const std::exception&) {
    std::fprintf(stderr, "palmclash_soak: --seeds takes N or FIRST-LAST (at most 100000 seeds), got %s\n",
                 seeds.c_str());
    return 2;
  }
  if (!AllKnown(s.modes, kModes, "game mode") || !AllKnown(s.policies, kPolicies, "bot policy")) return 2;

  int totalRounds = 0, runs = 0;
  int64_t totalFrames = 0;
  int pauses = 0, jumps = 0, ads = 0, heapRuns = 0;
  double worstGrowth = -1e9;
  for (uint64_t seed : s.seeds)
    for (size_t k = 0; k < s.modes.size(); ++k) {
      const size_t mode = static_cast<size_t>(std::find(std::begin(kModes), std::end(kModes), s.modes[k]) - std::begin(kModes));
      const std::string& policy = s.policies[(seed + k) % s.policies.size()];
      Run run(s, seed, mode, policy);
      std::optional<Failure> failure = run.Play();
      ++runs;
      totalRounds += run.Rounds();
      totalFrames += run.Frames();
      pauses += run.Pauses(), jumps += run.ClockJumps(), ads += run.AdChanges();
      if (run.HeapChecked()) {
        ++heapRuns;
        worstGrowth = std::max(worstGrowth, run.HeapGrowthKb());
      }
      if (failure) {
        std::fprintf(stderr, "%s", failure->what.c_str());
        return 1;
      }
      if (s.verbose)
        std::printf("seed %llu %s %s: %d rounds\n", static_cast<unsigned long long>(seed), s.modes[k].c_str(),
                    policy.c_str(), run.Rounds());
    }
  std::printf(
      "soak passed: %d runs (%zu seeds x %zu modes, bot policies %s in turn), %d rounds, %.0f s simulated; "
      "%d pauses, %d clock jumps, %d ad changes; heap watched in %d runs, its floor %+.0f KB at worst\n",
      runs, s.seeds.size(), s.modes.size(), CLI::detail::join(s.policies, ",").c_str(), totalRounds,
      static_cast<double>(totalFrames) / 60.0, pauses, jumps, ads, heapRuns, heapRuns ? worstGrowth : 0.0);
  return 0;
}

}  // namespace
}  // namespace soak

int main(int argc, char** argv) { return soak::Main(argc, argv); }
