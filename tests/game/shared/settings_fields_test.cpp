/*
 * Reads a small settings struct from JSON text through its own field list, then checks the values
 * or the error. The struct lists its fields once, and the reader picks the conversion by each
 * field's type.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/shared/settings_fields.h"

namespace game {
namespace {

// Has one field for each kind of value tested here. The defaults are what an optional read must
// leave in place.
struct Sample {
  int32_t count = 1;
  float speed = 2.5f;
  bool on = false;
  HitForce force = HitForce::MEDIUM;
  Mode mode = Mode::NORMAL;
  // S is deduced, so one list can serve both a const and a changeable object.
  template <class S, class Visit>
  static void ForEachField(S& s, Visit&& visit) {
    visit("count", s.count);
    visit("speed", s.speed);
    visit("on", s.on);
    visit("force", s.force);
    visit("mode", s.mode);
  }
};

// The node points at the local json, so the read has to finish before this function returns; the
// sample goes out by value.
Sample Read(const char* text, Keys keys) {
  const pc::Json json = pc::Json::parse(text);
  Sample s;
  ReadSettings(pc::DataNode(&json, "sample.json", ""), s, keys);
  return s;
}

/// The error a read throws, or empty.
std::string Error(const char* text, Keys keys) {
  try {
    Read(text, keys);
  } catch (const pc::DataError& e) {
    // The message is copied into the returned string before the exception is destroyed.
    return e.what();
  }
  return {};
}

TEST(SettingsFields, EveryListedFieldIsReadByItsType) {
  const Sample s = Read(R"({"count": 7, "speed": 3, "on": true, "force": "KILL", "mode": "LINEAR_WITH_STREAK"})",
                        Keys::Required);
  EXPECT_EQ(s.count, 7);
  EXPECT_FLOAT_EQ(s.speed, 3);
  EXPECT_TRUE(s.on);
  EXPECT_EQ(s.force, HitForce::KILL);
  EXPECT_EQ(s.mode, Mode::LINEAR_WITH_STREAK);

  // Optional keys: what is missing keeps its value.
  const Sample partial = Read(R"({"speed": 4})", Keys::Optional);
  EXPECT_EQ(partial.count, 1);
  EXPECT_FLOAT_EQ(partial.speed, 4);
  EXPECT_EQ(partial.force, HitForce::MEDIUM);
}

TEST(SettingsFields, AMissingOrWrongKeyIsNamed) {
  // Optional keys may be absent, but a present key with a wrong type or an unknown enum name is
  // still an error.
  const struct {
    const char* text;
    Keys keys;
    const char* key;
  } cases[] = {
      {R"({"speed": 3, "on": true, "force": "LOW", "mode": "NORMAL"})", Keys::Required, "count"},
      {R"({"count": "many"})", Keys::Optional, "count"},
      {R"({"force": "HARD"})", Keys::Optional, "force"},
      {R"({"mode": "ENDLESS"})", Keys::Optional, "mode"},
  };
  for (const auto& c : cases) {
    const std::string error = Error(c.text, c.keys);
    EXPECT_NE(error.find("sample.json"), std::string::npos) << c.text << ": " << error;
    EXPECT_NE(error.find(c.key), std::string::npos) << c.text << ": " << error;
  }
}

}  // namespace
}  // namespace game
