#pragma once
// The program: reads the command line, picks the backends, builds the game
// and runs its frame loop. Returns the process exit status (command_line.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "engine/ads/local_ads.h"
#include "platform/automation.h"

namespace app {

/// The remote variables of --remote-config from the file's `text`: a JSON
/// object of key to text or number within the limits for outside data.
/// nullopt with a one-line reason naming `label` otherwise.
std::optional<pc::RemoteVariables> ParseRemoteConfig(std::string_view text, const std::string& label,
                                                     std::string* error);

/// The remote variables of the file at `path` (a regular file, read no
/// further than the limit for outside data). nullopt with a one-line reason.
std::optional<pc::RemoteVariables> ReadRemoteConfig(const std::string& path, std::string* error);

/// What the game reads of how the run was started (pc::automation::Options),
/// from the command line and the run's seed.
pc::automation::RunOptions RunOptionsFor(const CommandLine& options, uint64_t seed);

int RunApp(int argc, const char* const* argv);

}  // namespace app
