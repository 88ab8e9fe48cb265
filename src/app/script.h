#pragma once
// Automation scripts: JSON Lines, one command object per line, run in order.
// docs/automation.md is the reference for every command.
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// One line of a script: {"wait_screen": "HOME_PANEL"} is name "wait_screen",
/// value "HOME_PANEL".
struct ScriptCommand {
  int line = 0;        ///< 1-based line in the file
  std::string name;
  nlohmann::json value;
  std::string text;    ///< the command as written, compacted, for messages
};

/// A script that cannot be read or has a malformed line. what() is one line
/// naming the file and line ("run.jsonl:3: tap: expected [x, y]").
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Commands the runner itself knows; others must be registered by the game
/// through pc::automation::RegisterCommand before the script starts.
bool IsBuiltInCommand(std::string_view name);

/// Parses a whole script. Blank lines are skipped. Built-in commands have
/// their values checked here, so a typo fails before the first frame; `label`
/// names the file in messages. Throws ScriptError.
std::vector<ScriptCommand> ParseScript(std::string_view text, const std::string& label);

/// Reads and parses the file at `path`. Throws ScriptError (unreadable, too
/// large, or malformed).
std::vector<ScriptCommand> LoadScript(const std::string& path);

/// The input key name for a script key name: "SPACE" -> "Space", "F11" -> "F11",
/// "ESCAPE" -> "Escape". Empty when the key is unknown.
std::string InputKeyName(std::string_view scriptKey);

/// A key of the "key" command: the input key, with Shift held for a name
/// written "SHIFT+TAB".
struct KeyPress {
  std::string key;
  bool shift = false;
};
/// nullopt when the key is unknown.
std::optional<KeyPress> ParseKeyPress(std::string_view scriptKey);

}  // namespace app
