// Log lines reach every sink; trace events reach the one trace sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/diagnostics.h"
#include "platform/log.h"
#include "platform/trace.h"

using namespace pc;

TEST(Diagnostics, LogFansOutAndSinksCanBeRemoved) {
  std::vector<std::string> a, b;
  int ia = AddLogSink([&](std::string_view l) { a.emplace_back(l); });
  // This sink logs while a line is being delivered. Its nested line must reach neither list, so a
  // is checked for it as well as b.
  int ib = AddLogSink([&](std::string_view l) {
    b.emplace_back(l);
    Log("from inside a sink");  // must not recurse
  });
  Log("offlineCoinsEarned: 12");
  // Only b goes here, so the next line must still reach a; removing one sink must leave the
  // other's id valid.
  RemoveLogSink(ib);
  Log("*** LoadInterstitial ***");
  RemoveLogSink(ia);
  Log("nobody hears this");
  EXPECT_EQ(a, (std::vector<std::string>{"offlineCoinsEarned: 12", "*** LoadInterstitial ***"}));
  EXPECT_EQ(b, (std::vector<std::string>{"offlineCoinsEarned: 12"}));
}

TEST(Diagnostics, LeveledSinksSeeTheLevelAndPlainSinksEveryLine) {
  std::vector<std::string> leveled, plain;
  int il = AddLogSink([&](LogLevel level, std::string_view l) {
    leveled.push_back(std::to_string(static_cast<int>(level)) + " " + std::string(l));
  });
  int ip = AddLogSink([&](std::string_view l) { plain.emplace_back(l); });
  // Log without a level arrives as level 0, the value expected in the first leveled line.
  Log("coinsDelta: 3.5");
  LogWarning("audio: cannot load clip \"x\"");
  LogError("palmclash: bad scene data");
  Log(LogLevel::Warning, "as a value");
  RemoveLogSink(il);
  RemoveLogSink(ip);
  EXPECT_EQ(leveled, (std::vector<std::string>{"0 coinsDelta: 3.5", "1 audio: cannot load clip \"x\"",
                                               "2 palmclash: bad scene data", "1 as a value"}));
  EXPECT_EQ(plain, (std::vector<std::string>{"coinsDelta: 3.5", "audio: cannot load clip \"x\"",
                                             "palmclash: bad scene data", "as a value"}));
}

TEST(Diagnostics, TraceGoesToTheSinkOnlyWhileOneIsSet) {
  std::vector<std::string> lines;
  // Fields are built only for a trace that is open: without one, not at all.
  int built = 0;
  // Counts how often the fields are really built, which shows whether TraceEvent called the
  // function it was given.
  auto counted = [&] {
    ++built;
    return TraceFields{{"n", built}};
  };
  EXPECT_FALSE(TraceEnabled());
  TraceEvent("dropped");
  TraceEvent("dropped", counted);
  EXPECT_EQ(built, 0);
  SetTraceSink([&](std::string_view name, const nlohmann::json& fields) {
    lines.push_back(std::string(name) + " " + fields.dump());
  });
  EXPECT_TRUE(TraceEnabled());
  TraceEvent("hit", [&] { return pc::TraceFields{{"type", "PERFECT"}, {"damage", 30}}; });
  TraceEvent("plain");
  TraceEvent("counted", counted);
  // Fields that are a bare value, not an object, must reach the sink wrapped under the key
  // "value".
  TraceEvent("bare", [] { return TraceFields(7); });
  // The sink writes to the local lines, so it must be removed before this test returns.
  ClearTraceSink();
  EXPECT_FALSE(TraceEnabled());
  TraceEvent("dropped", counted);
  // Of the three events given counted, only the one sent while the sink was set ran it.
  EXPECT_EQ(built, 1);
  // The JSON library keeps object keys sorted, so damage comes before type although it was given
  // second.
  EXPECT_EQ(lines, (std::vector<std::string>{R"(hit {"damage":30,"type":"PERFECT"})", "plain {}", R"(counted {"n":1})",
                                             R"(bare {"value":7})"}));
}
