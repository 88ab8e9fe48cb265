/*
 * Checks how one trace event becomes one line of JSON.
 */
#include "app/trace_writer.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(TraceLine, StampComesFirstThenFields) {
  // nlohmann::json keeps keys sorted, so seed comes before version although it was given second.
  EXPECT_EQ(FormatTraceLine("start", {{"version", "0.1.0"}, {"seed", 1}}, 0, 0, 0),
            "{\"t\":0.0,\"rt\":0.0,\"frame\":0,\"ev\":\"start\",\"seed\":1,\"version\":\"0.1.0\"}");
  // Times are rounded to six decimals: 1/60 becomes 0.016667.
  EXPECT_EQ(FormatTraceLine("quit", nlohmann::json::object(), 1.0 / 60, 2.0 / 60, 2),
            "{\"t\":0.016667,\"rt\":0.033333,\"frame\":2,\"ev\":\"quit\"}");
  // Invalid UTF-8 from a log line must not abort the run.
  std::string line = FormatTraceLine("log", {{"text", std::string("bad \xff byte")}}, 0, 0, 0);
  EXPECT_NE(line.find("\"text\":\"bad"), std::string::npos);
  // Fields that are no object are kept under the key "value".
  EXPECT_NE(FormatTraceLine("x", 5, 0, 0, 0).find("\"value\":5"), std::string::npos);
}

}  // namespace
}  // namespace app
