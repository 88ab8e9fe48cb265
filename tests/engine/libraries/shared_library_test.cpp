/*
 * Checks SharedLibrary against the system's libm: found symbols can be called, failed lookups
 * leave a message naming what was missing, and Require ends the process.
 */
#include "engine/libraries/shared_library.h"

#include <gtest/gtest.h>

#include <string>

namespace pc::libraries {
namespace {

TEST(SharedLibrary, OpensAtTheFirstFindAndForwardsToTheRealFunction) {
  SharedLibrary libm("libm.so.6");
  auto* cosine = reinterpret_cast<double (*)(double)>(libm.Find("cos"));
  ASSERT_NE(cosine, nullptr) << libm.Error();
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(libm.Find("cos"), reinterpret_cast<void*>(cosine));

  EXPECT_EQ(libm.Find("no_such_function_here"), nullptr);
  EXPECT_NE(std::string(libm.Error()).find("no_such_function_here"), std::string::npos) << libm.Error();
  EXPECT_NE(libm.Find("sin"), nullptr) << "one missing symbol does not close the library";
}

TEST(SharedLibrary, AMissingLibraryAnswersNothingAndSaysWhy) {
  SharedLibrary missing("libpalmclash-no-such-library.so.0");
  // The second attempt shows that a failed open goes on answering null and keeps its explanation.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(missing.Find("SDL_Init"), nullptr);
    EXPECT_NE(std::string(missing.Error()).find("libpalmclash-no-such-library.so.0"), std::string::npos)
        << missing.Error();
  }
}

TEST(SharedLibraryDeathTest, RequireEndsTheProgramNamingTheSymbol) {
  SharedLibrary libm("libm.so.6");
  // gtest runs the statement in a child process and matches its stderr against this pattern, so
  // the test program itself survives.
  EXPECT_DEATH(libm.Require("no_such_function_here"), "no_such_function_here is missing from libm.so.6");
}

}  // namespace
}  // namespace pc::libraries
