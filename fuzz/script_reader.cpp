// The automation script reader (--script): any bytes at all either parse into
// commands or are refused with one line naming the file and line; a command
// read back from its own text is the same command.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/script.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<app::ScriptCommand> commands;
  try {
    commands = app::ParseScript(text, "fuzz.jsonl");
  } catch (const app::ScriptError& e) {
    const std::string why = e.what();
    fuzz::Check(why.rfind("fuzz.jsonl:", 0) == 0, "a refusal names the file and line: " + why);
    fuzz::Check(why.find('\n') == std::string::npos, "a refusal is one line");
    return 0;
  }
  for (const app::ScriptCommand& c : commands) {
    fuzz::Check(!c.name.empty() && c.line >= 1, "a command has a name and a line");
    // What the runner reports as the command reads back as the same command.
    std::vector<app::ScriptCommand> again = app::ParseScript(c.text, "again");
    fuzz::Check(again.size() == 1 && again[0].name == c.name && again[0].value == c.value,
                "a command's text reads back as itself: " + c.text);
    if (c.name == "key") fuzz::Check(app::ParseKeyPress(c.value.get<std::string>()).has_value(), "a key read is known");
  }
  return 0;
}
