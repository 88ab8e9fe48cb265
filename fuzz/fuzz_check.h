#pragma once
// What a fuzz target holds true for every input: a broken check is a crash,
// with the reason on stderr, so that libFuzzer keeps the input that did it.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

inline void Check(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzz
