/*
 * Checks the reader of automation scripts, which hold one JSON object per line with a single key,
 * the command's name. ParseScript turns the text into commands that remember their line,
 * LoadScript starts from a file, and the key helpers translate script names into input names. Bad
 * scripts end in a ScriptError that says where the trouble is.
 */
#include "app/script.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(Script, ParsesCommandsWithTheirLines) {
  auto cmds = ParseScript(
      "{\"wait_screen\": \"HOME_PANEL\"}\n"
      "\n"
      "  {\"tap\": [0, -400]}  \r\n"
      "{\"slap\": {\"dx\": 1, \"dy\": 2}}\n"
      "{\"quit\": true}",
      "run.jsonl");
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_EQ(cmds[0].name, "wait_screen");
  EXPECT_EQ(cmds[0].value, "HOME_PANEL");
  EXPECT_EQ(cmds[0].line, 1);
  EXPECT_EQ(cmds[1].name, "tap");
  // The blank line before it yields no command but is counted, so the numbers match what an editor
  // shows.
  EXPECT_EQ(cmds[1].line, 3);
  // Written anew from the parsed JSON: the spaces around and inside the object are gone.
  EXPECT_EQ(cmds[1].text, "{\"tap\":[0,-400]}");
  // Commands the game registers later pass through unchecked.
  EXPECT_EQ(cmds[2].name, "slap");
  EXPECT_EQ(cmds[2].value["dy"], 2);
  EXPECT_EQ(cmds[3].line, 5);
}

TEST(Script, MalformedLinesNameFileLineAndProblem) {
  struct Case {
    const char* line;
    const char* mentions;
  };
  const Case cases[] = {
      {"{\"wait_screen\": ", "not valid JSON"},
      {"[\"wait_screen\"]", "one command object"},
      {"{}", "one command object"},
      {"{\"wait_screen\": \"A\", \"quit\": true}", "one command object"},
      {"{\"wait_seconds\": -1}", "wait_seconds"},
      {"{\"wait_seconds\": \"1\"}", "wait_seconds"},
      {"{\"wait_screen\": \"\"}", "wait_screen"},
      {"{\"wait_event\": 3}", "wait_event"},
      {"{\"click\": null}", "click"},
      {"{\"tap\": [1]}", "tap"},
      {"{\"tap\": [1, \"2\"]}", "tap"},
      {"{\"key\": \"HYPERSPACE\"}", "key"},
      {"{\"screenshot\": \"../../etc/passwd\"}", "screenshot"},
      {"{\"screenshot\": \".hidden\"}", "screenshot"},
      {"{\"quit\": false}", "quit"},
      {"{\"app\": \"sleep\"}", "app"},
      {"{\"clock_advance_minutes\": \"5\"}", "clock_advance_minutes"},
      {"{\"\": true}", "a command needs a name"},
  };
  for (const auto& c : cases) {
    std::string text = std::string("{\"key\": \"SPACE\"}\n") + c.line + "\n";
    try {
      ParseScript(text, "s.jsonl");
      // Records the failure without leaving the loop, so the remaining rows are still tried.
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const ScriptError& e) {
      std::string what = e.what();
      // rfind from position 0 can match only at the start, so 0 means the message begins with this
      // prefix.
      EXPECT_EQ(what.rfind("s.jsonl:2: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
    }
  }
}

TEST(Script, AByteOrderMarkBeforeTheFirstLineIsNoPartOfIt) {
  // Also when the mark stands on a line of its own, as some editors leave it.
  for (const char* text : {"\xEF\xBB\xBF{\"quit\": true}\n", "\xEF\xBB\xBF\n{\"quit\": true}\r\n"}) {
    const auto cmds = ParseScript(text, "bom.jsonl");
    ASSERT_EQ(cmds.size(), 1u) << text;
    EXPECT_EQ(cmds[0].name, "quit");
  }
  // Anywhere else it is a stray byte like any other.
  EXPECT_THROW(ParseScript("{\"quit\": true}\n\xEF\xBB\xBF\n", "bom.jsonl"), ScriptError);
}

TEST(Script, DeepNestingIsRefusedNotRecursed) {
  // Balanced brackets, 100000 deep, in an otherwise valid command; recursion to that depth could
  // use up the stack.
  std::string deep = "{\"slap\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_THROW(ParseScript(deep, "deep.jsonl"), ScriptError);
}

TEST(Script, MissingFileIsAScriptError) {
  try {
    LoadScript("/no/such/script.jsonl");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("/no/such/script.jsonl"), std::string::npos);
  }
  // A directory exists but cannot be read as a script.
  EXPECT_THROW(LoadScript("/tmp"), ScriptError);
}

TEST(Script, KeyNames) {
  // A single letter is folded to upper case, but named keys are matched as written: a gives A,
  // while space gives an empty name. F0 and F13 are out of range.
  const std::pair<const char*, const char*> cases[] = {
      {"SPACE", "Space"}, {"ESCAPE", "Escape"}, {"ENTER", "Return"}, {"F11", "F11"},
      {"F1", "F1"},       {"a", "A"},           {"7", "7"},          {"F13", ""},
      {"F0", ""},         {"space", ""},        {"", ""},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(InputKeyName(in), out) << in;
  // Shift comes as a prefix.
  auto shifted = ParseKeyPress("SHIFT+TAB");
  ASSERT_TRUE(shifted);
  EXPECT_EQ(shifted->key, "Tab");
  EXPECT_TRUE(shifted->shift);
  EXPECT_FALSE(ParseKeyPress("ENTER")->shift);
  EXPECT_FALSE(ParseKeyPress("SHIFT+"));
  EXPECT_FALSE(ParseKeyPress("SHIFT+NOPE"));
}

}  // namespace
}  // namespace app
