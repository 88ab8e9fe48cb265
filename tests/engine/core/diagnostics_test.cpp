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
  int ib = AddLogSink([&](std::string_view l) {
    b.emplace_back(l);
    Log("from inside a sink");  // must not recurse
  });
  Log("offlineCoinsEarned: 12");
  RemoveLogSink(ib);
  Log("*** LoadInterstitial ***");
  RemoveLogSink(ia);
  Log("nobody hears this");
  EXPECT_EQ(a, (std::vector<std::string>{"offlineCoinsEarned: 12", "*** LoadInterstitial ***"}));
  EXPECT_EQ(b, (std::vector<std::string>{"offlineCoinsEarned: 12"}));
}

TEST(Diagnostics, TraceGoesToTheSinkOnlyWhileOneIsSet) {
  std::vector<std::string> lines;
  EXPECT_FALSE(TraceEnabled());
  TraceEvent("dropped");
  SetTraceSink([&](std::string_view name, const nlohmann::json& fields) {
    lines.push_back(std::string(name) + " " + fields.dump());
  });
  EXPECT_TRUE(TraceEnabled());
  TraceEvent("hit", {{"type", "PERFECT"}, {"damage", 30}});
  TraceEvent("plain");
  ClearTraceSink();
  EXPECT_FALSE(TraceEnabled());
  TraceEvent("dropped");
  EXPECT_EQ(lines, (std::vector<std::string>{R"(hit {"damage":30,"type":"PERFECT"})", "plain {}"}));
}
