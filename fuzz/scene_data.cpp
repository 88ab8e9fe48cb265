// The scene data loader through the whole game's set-up: the input is a
// --scene-override patch merged over the shipped tables, and the game is
// built from it and played into its first round by the bot. The loaders may
// refuse it (pc::DataError, naming file and key); they may not crash, trip
// the sanitizers, or build a game that breaks once it runs.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "fuzz_game.h"
#include "platform/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<pc::Json> patch = pc::ParseJsonLimited(text);
  // The program refuses anything but an object of file names before it builds anything.
  if (!patch || !patch->is_object()) return 0;
  fuzz::Game game({.scenePatch = nlohmann::json(*patch), .autoplay = 1});
  game.Run(8);
  return 0;
}
