// The remote tuning variables (--remote-config, the ad service's remote
// values): any bytes are refused in one line, or handed to a whole game that
// starts with them and plays into its first round.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/app.h"
#include "fuzz_check.h"
#include "fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<pc::RemoteVariables> remote = app::ParseRemoteConfig(text, "remote.json", &error);
  if (!remote) {
    fuzz::Check(error.rfind("remote.json: ", 0) == 0 && error.find('\n') == std::string::npos,
                "a refusal is one line naming the file: " + error);
    return 0;
  }
  // The values arrive once the ad service has started, after the splash;
  // the bot then starts a round under them.
  fuzz::Game game({.remoteConfig = *remote, .autoplay = 1});
  fuzz::Check(game.Built(), "the shipped scene data builds");
  game.Run(8);
  return 0;
}
