/*
 * Turns script text, one JSON object per line, into a list of commands, and checks the whole text
 * before handing any back. LoadScript reads the file up to a size limit and passes it to
 * ParseScript, which throws ScriptError with the label and line number at the first bad line.
 * Values of built-in commands go through CheckBuiltIn. Other names are accepted with any value, so
 * a misspelt command is not refused here.
 */
#include "app/script.h"

#include <array>
#include <cctype>
#include "engine/core/file_storage.h"
#include "platform/storage.h"

namespace app {

namespace {

// A new built-in needs an entry here and a branch in CheckBuiltIn. Without the entry its value is
// not checked at all, and without the branch any value passes.
constexpr std::array kBuiltIns = {
    std::string_view{"wait_seconds"}, std::string_view{"wait_screen"}, std::string_view{"wait_event"},
    std::string_view{"click"},        std::string_view{"tap"},         std::string_view{"key"},
    std::string_view{"screenshot"},   std::string_view{"quit"},        std::string_view{"app"},
    std::string_view{"clock_advance_minutes"},
};

// Scripts are ours, but a stray huge or deeply nested line must not take the
// program down before it can say what is wrong.
constexpr size_t kMaxScriptBytes = 8 * 1024 * 1024;
const pc::JsonLimits kLineLimits{.maxBytes = 64 * 1024, .maxDepth = 32};

bool IsNonEmptyString(const nlohmann::json& v) { return v.is_string() && !v.get<std::string>().empty(); }

bool IsSafeFileStem(const std::string& name) {
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  // The unsigned type matters: std::isalnum is undefined for negative values, which a plain char
  // can hold for non-ASCII bytes.
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

/// The reason a built-in command's value is wrong, or empty when it is fine.
std::string CheckBuiltIn(const std::string& name, const nlohmann::json& v) {
  if (name == "wait_seconds") {
    if (!v.is_number() || v.get<double>() < 0) return "expected a number of at least 0";
  } else if (name == "clock_advance_minutes") {
    // Back as well as on: a player may set the phone's clock either way.
    if (!v.is_number()) return "expected a number of minutes (below 0 sets the clock back)";
  } else if (name == "wait_screen" || name == "wait_event" || name == "click") {
    if (!IsNonEmptyString(v)) return "expected a name";
  } else if (name == "tap") {
    // The size is tested before the elements, since indexing a const array past its end is
    // undefined.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      return "expected [x, y] in reference canvas units";
  } else if (name == "key") {
    if (!v.is_string() || !ParseKeyPress(v.get<std::string>()))
      return "expected a key name such as \"SPACE\", \"ENTER\", \"SHIFT+TAB\" or \"F11\"";
  } else if (name == "screenshot") {
    // The name becomes a file in --screenshot-dir: no paths, no hidden files.
    if (!v.is_string() || !IsSafeFileStem(v.get<std::string>()))
      return "expected a file name of letters, digits, '_', '-' and '.'";
  } else if (name == "quit") {
    // JSON values of different types do not compare equal, so 1 and "true" are both refused.
    if (v != true) return "expected true";
  } else if (name == "app") {
    if (!(v == "pause" || v == "resume" || v == "quit")) return "expected \"pause\", \"resume\" or \"quit\"";
  }
  return {};
}

// Carriage returns count as space, so files with CRLF line ends parse the same.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

bool IsBuiltInCommand(std::string_view name) {
  for (auto b : kBuiltIns)
    if (b == name) return true;
  return false;
}

std::string InputKeyName(std::string_view key) {
  static const std::array<std::pair<std::string_view, std::string_view>, 13> kNamed = {{
      {"SPACE", "Space"}, {"ESCAPE", "Escape"}, {"ESC", "Escape"}, {"ENTER", "Return"},
      {"RETURN", "Return"}, {"BACKSPACE", "Backspace"}, {"TAB", "Tab"}, {"LEFT", "Left"},
      {"RIGHT", "Right"}, {"UP", "Up"}, {"DOWN", "Down"}, {"AC_BACK", "AC Back"}, {"DELETE", "Delete"},
  }};
  // Named keys match exactly as written: "space" finds nothing here and ends as an empty result,
  // which means unknown key. Single letters further down are accepted in either case.
  for (auto& [from, to] : kNamed)
    if (key == from) return std::string(to);
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))));
  // A lone "F" was already taken as a letter above. At most two digits remain, so n cannot
  // overflow: "F12" passes, "F13" and "F0" do not.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int n = 0;
    for (char c : key.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return {};
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return std::string(key);
  }
  return {};
}

std::optional<KeyPress> ParseKeyPress(std::string_view key) {
  KeyPress press;
  constexpr std::string_view kShift = "SHIFT+";
  // The prefix is removed once. "SHIFT+TAB" gives shift with "Tab", while "SHIFT+" alone leaves an
  // empty key and is refused.
  if (key.starts_with(kShift)) {
    press.shift = true;
    key.remove_prefix(kShift.size());
  }
  press.key = InputKeyName(key);
  if (press.key.empty()) return std::nullopt;
  return press;
}

std::vector<ScriptCommand> ParseScript(std::string_view text, const std::string& label) {
  // Editors on some systems start a UTF-8 file with a byte-order mark; it is
  // no part of the first line (the save file's reader skips it too).
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<ScriptCommand> commands;
  int lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without a newline ends at the end of the text. pos then lands one past the size,
    // which stops the loop before substr is called again.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    // Counted before blank lines are skipped, so reported numbers match those in an editor.
    ++lineNo;
    if (line.empty()) continue;

    // This always throws, so the code after a failed check may rely on it, as when parsed is
    // dereferenced below.
    auto fail = [&](const std::string& why) {
      throw ScriptError(label + ":" + std::to_string(lineNo) + ": " + why);
    };
    std::string parseError;
    auto parsed = pc::ParseJsonLimited(line, kLineLimits, &parseError);
    if (!parsed) fail("not valid JSON (" + parseError + ")");
    if (!parsed->is_object() || parsed->size() != 1)
      fail("expected one command object such as {\"wait_screen\": \"HOME_PANEL\"}");

    ScriptCommand cmd;
    cmd.line = lineNo;
    cmd.name = parsed->begin().key();
    if (cmd.name.empty()) fail("a command needs a name, as in {\"wait_screen\": \"HOME_PANEL\"}");
    cmd.value = nlohmann::json(parsed->begin().value());
    cmd.text = parsed->dump();
    if (IsBuiltInCommand(cmd.name)) {
      std::string why = CheckBuiltIn(cmd.name, cmd.value);
      if (!why.empty()) fail(cmd.name + ": " + why);
    }
    commands.push_back(std::move(cmd));
  }
  return commands;
}

std::vector<ScriptCommand> LoadScript(const std::string& path) {
  std::string error;
  // A pipe or a device is refused at once; a huge file is not read past the limit.
  std::optional<std::string> text = pc::ReadRegularFile(path, kMaxScriptBytes, &error);
  if (!text) {
    // A missing file is recognised by the wording of the error text. If that wording changes, the
    // general message below is used instead.
    if (error.find("No such file") != std::string::npos) throw ScriptError(path + ": no such script file");
    throw ScriptError("cannot read the script file " + error);
  }
  return ParseScript(*text, path);
}

}  // namespace app
