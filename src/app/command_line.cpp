#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <sstream>

#include "platform/number_text.h"

namespace app {

namespace {

// CLI11 messages can run over several lines; the contract is one line.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// CLI11 would wrap "-4" round to a huge unsigned value and saturate one too
// large; counts and seeds are digits only and must fit.
template <class T>
CLI::Validator WholeNumber() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        T value{};
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        if (s.empty() || s[0] == '-' || ec != std::errc{} || end != s.data() + s.size())
          return "expected a whole number from 0 to " + std::to_string(std::numeric_limits<T>::max()) + ", got " + s;
        return {};
      },
      "N");
}

// A real number in [low, high] (above `low` when `lowOpen`), finite, written
// as a number and nothing else. CLI11's own checks let "nan" through and quote
// the whole range of a double when they fail.
CLI::Validator RealIn(double low, double high, bool lowOpen, const std::string& what) {
  auto text = [](double v) {
    return v == std::trunc(v) ? std::to_string(static_cast<int64_t>(v)) : pc::ShortestText(v);
  };
  const std::string range = (lowOpen ? "above " : "from ") + text(low) + (lowOpen ? " and at most " : " to ") + text(high);
  return CLI::Validator(
      [=](std::string& s) -> std::string {
        // strtod, not from_chars: the browser build's library has no float one.
        // It would skip leading blanks and take "nan", "inf" and hex: all refused here.
        char* end = nullptr;
        const double value = s.empty() || std::isspace(static_cast<unsigned char>(s[0])) ? 0 : std::strtod(s.c_str(), &end);
        const bool number = end == s.c_str() + s.size() && !s.empty() && std::isfinite(value) &&
                            s.find_first_of("xX") == std::string::npos;
        if (!number || value > high || value < low || (lowOpen && value == low))
          return "expected " + what + " " + range + ", got " + s;
        return {};
      },
      "S");
}

/// The longest --max-seconds: about three years of simulated play, far more
/// than any run needs and well inside what the frame count can hold.
constexpr double kMaxRunSeconds = 1e8;

// What the demo uses; every other option belongs to the game.
const std::set<std::string> kDemoOptions = {"--demo", "--headless", "--window-size", "--max-seconds",
                                            "--screenshot-dir", "--verbose"};

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  CommandLine& o = result.options;

  CLI::App cli{"PalmClash: a slapping duel across a table.", "palmclash"};
  cli.set_version_flag("--version", std::string("palmclash ") + PALMCLASH_VERSION);
  cli.add_flag("--headless", o.headless, "Run without a window: null video and audio, 1/60 s steps, seeded");
  cli.add_option("--data-dir", o.dataDir, "Folder of the save file, log and analytics (default $XDG_DATA_HOME/palmclash)")
      ->check(CLI::Validator(
          [](std::string& s) -> std::string { return s.empty() ? "expected a folder, got an empty name" : ""; }, "DIR"))
      ->option_text("DIR");
  cli.add_option("--assets-dir", o.assetsDir, "Folder holding scene/ and characters/ (default: the game's own)")
      ->check(CLI::ExistingDirectory)
      ->option_text("DIR");
  cli.add_option("--seed", o.seed, "Seed of the random numbers (headless default 1)")
      ->check(WholeNumber<uint64_t>())
      ->option_text("N");
  cli.add_option("--script", o.scriptFile, "Automation script, JSON Lines (see docs/automation.md)")
      ->option_text("FILE");
  cli.add_option("--trace", o.traceFile, "Write the trace of events, JSON Lines, to FILE")
      ->option_text("FILE");
  cli.add_option("--scene-override", o.sceneOverrideFile, "JSON object merged over the scene data")
      ->check(CLI::ExistingFile)
      ->option_text("FILE");
  cli.add_option("--remote-config", o.remoteConfigFile, "JSON object of remote tuning variables")
      ->check(CLI::ExistingFile)
      ->option_text("FILE");
  cli.add_option("--autoplay", o.autoplay, "Let the built-in bot play N matches")->check(WholeNumber<int>())
      ->option_text("N");
  cli.add_flag("--narrate", o.narrate, "Print the match as it goes on stdout");
  cli.add_flag("--verbose", o.verbose, "Print every log line on stderr (by default only warnings and errors)");
  cli.add_option("--bot-skill", o.botSkill, "How close to the sweet spot the bot stops the meter, 0..1 (default 0.8)")
      ->check(RealIn(0, 1, false, "a skill"))
      ->option_text("S");
  cli.add_option("--bot-policy", o.botPolicy,
                 "Which buttons the bot presses between fights: decline-all, watch-all or random (default decline-all)")
      ->check(CLI::IsMember({"decline-all", "watch-all", "random"}))
      ->option_text("NAME");
  std::string windowSize;
  cli.add_option("--window-size", windowSize, "Window size in points, WIDTHxHEIGHT (default 540x960)")
      ->check([](const std::string& v) -> std::string {
        int w = 0, h = 0;
        char x = 0;
        std::istringstream in(v);
        if (!(in >> w >> x >> h) || x != 'x' || w < 64 || h < 64 || w > 8192 || h > 8192 || !in.eof())
          return "expected WIDTHxHEIGHT, each 64..8192";
        return {};
      })
      ->each([&o](const std::string& v) {
        char x = 0;
        std::istringstream in(v);
        in >> o.windowWidth >> x >> o.windowHeight;
      });
  cli.add_option("--max-seconds", o.maxSeconds,
                 "Stop after S seconds of simulated time (headless default 600; none with --autoplay)")
      ->check(RealIn(0, kMaxRunSeconds, true, "a number of seconds"))
      ->option_text("S");
  cli.add_option("--screenshot-dir", o.screenshotDir, "Folder for screenshots taken by the script")
      ->check(CLI::ExistingDirectory)
      ->option_text("DIR");
  cli.add_flag("--demo", o.demo,
               "Show the engine's demo scene instead of the game (takes --headless, --window-size, --max-seconds, "
               "--screenshot-dir for demo.png of its last frame, --verbose)");

  // CLI11 wants argv order reversed for its vector form.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    result.exitNow = true;
    result.output = cli.help();
  } catch (const CLI::CallForVersion&) {
    result.exitNow = true;
    result.output = std::string("palmclash ") + PALMCLASH_VERSION + "\n";
  } catch (const CLI::ParseError& e) {
    result.exitNow = true;
    result.exitStatus = kExitBadInput;
    result.error = "palmclash: " + OneLine(e.what()) + " (try --help)";
    return result;
  }
  if (o.demo) {
    // The demo plays no game: an option of the game would do nothing there,
    // and a run that quietly did less than asked is worse than a refusal.
    for (const CLI::Option* option : cli.get_options()) {
      const std::string name = option->get_name();
      if (option->count() == 0 || kDemoOptions.contains(name)) continue;
      result.exitNow = true;
      result.exitStatus = kExitBadInput;
      result.error = "palmclash: --demo shows the engine alone and does not take " + name + " (try --help)";
      return result;
    }
  }
  return result;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

}  // namespace app
