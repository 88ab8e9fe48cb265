#pragma once
// The automation registry: how game and engine code plug into the script
// runner (--script) and the trace's "final" event without knowing the app.
//
// Rules of use:
// - Main thread only, like everything else in the frame loop.
// - Register once at scene build time. Registering again replaces the previous
//   provider or handler; passing an empty function clears it.
// - Everything here is header-only state shared by the whole program, so the
//   game's own test programs link without the app.
// - docs/automation.md lists every script command and trace event.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/math.h"

namespace pc::automation {

// --- Run options ---

/// How this run was started, for the game to read (the bot, scripted runs).
struct RunOptions {
  bool headless = false;
  /// --autoplay N: the built-in bot plays N matches; 0 means no bot.
  int autoplay = 0;
  /// Bot timing skill in [0, 1]: 1 stops the meter on the sweet spot every time.
  float botSkill = 0.8f;
  /// Which buttons the bot presses between fights: "decline-all" (never a
  /// video), "watch-all" (every video first) or "random" (seeded).
  std::string botPolicy = "decline-all";
  uint64_t seed = 1;
  /// --script given: the game should not add waits of its own for a player.
  bool scripted = false;
};

namespace detail {
inline RunOptions& Options() {
  static RunOptions options;
  return options;
}
}  // namespace detail

/// The options of this run. Defaults until the app has set them.
inline const RunOptions& Options() { return detail::Options(); }
/// Called by the app once the command line is read.
inline void SetOptions(RunOptions options) { detail::Options() = std::move(options); }

// --- The bot's report ---

/// What the built-in bot (--autoplay) tells the program as it plays.
struct BotReport {
  /// Round end screens it has seen.
  int roundEnds = 0;
  /// Why it gave up (the game stopped answering, say); empty while it plays
  /// on. The program ends the run with exit status 3 and this line.
  std::string failure;
};

namespace detail {
inline BotReport& Bot() {
  static BotReport report;
  return report;
}
}  // namespace detail

/// The bot's report so far; the bot writes it, the program reads it.
inline const BotReport& Bot() { return detail::Bot(); }
inline BotReport& MutableBot() { return detail::Bot(); }

// --- Providers ---

/// Name of the screen shown now ("HOME_PANEL"); read by wait_screen and "final".
using ScreenProvider = std::function<std::string()>;
/// The player record as it stands; read by "final".
using StateProvider = std::function<nlohmann::json()>;
/// Centre, in screen pixels (origin bottom left), of the named UI object when
/// it is visible and interactable; nullopt otherwise. Read by click.
using UiObjectLocator = std::function<std::optional<Vec2>(std::string_view name)>;
/// Writes the presented frame as a PNG to `path`. Returns false with a
/// one-line reason in `error` when it cannot.
using ScreenshotHook = std::function<bool(const std::string& path, std::string* error)>;

namespace detail {
struct Providers {
  ScreenProvider screen;
  StateProvider state;
  UiObjectLocator locator;
  ScreenshotHook screenshot;
};
inline Providers& Registry() {
  static Providers providers;
  return providers;
}
}  // namespace detail

inline void SetScreenProvider(ScreenProvider fn) { detail::Registry().screen = std::move(fn); }
inline void SetStateProvider(StateProvider fn) { detail::Registry().state = std::move(fn); }
inline void SetUiObjectLocator(UiObjectLocator fn) { detail::Registry().locator = std::move(fn); }
inline void SetScreenshotHook(ScreenshotHook fn) { detail::Registry().screenshot = std::move(fn); }

/// The current screen's name; empty when no provider is registered.
inline std::string CurrentScreen() {
  auto& fn = detail::Registry().screen;
  return fn ? fn() : std::string{};
}
/// The player record; null when no provider is registered.
inline nlohmann::json CurrentState() {
  auto& fn = detail::Registry().state;
  return fn ? fn() : nlohmann::json{};
}
/// See UiObjectLocator; nullopt when no locator is registered.
inline std::optional<Vec2> LocateUiObject(std::string_view name) {
  auto& fn = detail::Registry().locator;
  return fn ? fn(name) : std::nullopt;
}
inline bool HasScreenshotHook() { return static_cast<bool>(detail::Registry().screenshot); }
/// See ScreenshotHook; fails with a reason when none is registered.
inline bool TakeScreenshot(const std::string& path, std::string* error) {
  auto& fn = detail::Registry().screenshot;
  if (!fn) {
    if (error) *error = "no renderer to capture from";
    return false;
  }
  return fn(path, error);
}

// --- Script commands ---

/// What a command handler answers each frame.
struct CommandStatus {
  enum class Kind { Running, Done, Failed };
  Kind kind = Kind::Done;
  std::string message;  ///< why it failed (one line)

  static CommandStatus Running() { return {Kind::Running, {}}; }
  static CommandStatus Done() { return {Kind::Done, {}}; }
  static CommandStatus Failed(std::string why) { return {Kind::Failed, std::move(why)}; }
};

/// One call of a command handler.
struct CommandCall {
  const nlohmann::json& value;  ///< the command's value: 2 in {"clock_advance_minutes": 2}
  bool first = true;            ///< first call for this line of the script
  double elapsedSeconds = 0;    ///< real seconds since the command started
};

/// Called once per frame, before the frame runs, until it answers Done or
/// Failed. A failure stops the script (exit status 3) with its message.
using CommandHandler = std::function<CommandStatus(const CommandCall& call)>;

namespace detail {
inline std::map<std::string, CommandHandler, std::less<>>& Commands() {
  static std::map<std::string, CommandHandler, std::less<>> commands;
  return commands;
}
}  // namespace detail

/// Adds the script command `name` ("slap"), replacing any earlier handler,
/// built-in ones included. An empty handler removes it.
inline void RegisterCommand(std::string name, CommandHandler handler) {
  if (handler)
    detail::Commands()[std::move(name)] = std::move(handler);
  else
    detail::Commands().erase(name);
}
/// The handler registered under `name`, or nullptr.
inline const CommandHandler* FindCommand(std::string_view name) {
  auto& commands = detail::Commands();
  auto it = commands.find(name);
  return it == commands.end() ? nullptr : &it->second;
}

/// Forgets every provider, command and option (tests, and the app at exit so
/// nothing outlives the scene it points into).
inline void ResetAll() {
  detail::Registry() = {};
  detail::Commands().clear();
  detail::Options() = {};
  detail::Bot() = {};
}

}  // namespace pc::automation
