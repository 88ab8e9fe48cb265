#pragma once
// Whole-file reads for tests that check what the game wrote to disk.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace game::testing {

/// The file's bytes as they are; empty when it cannot be opened.
inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace game::testing
