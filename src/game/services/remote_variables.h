#pragma once
// The remote tuning variables: the 21 keys the ad network delivers once per
// start, how each is read, and where each goes. Read in table order, each as
// text (empty when the network has none); a value counts only when it is not
// empty after trimming; numbers are read from the text as it came, white space
// around them allowed. A value that is not a number of its key's kind stops the
// pass at that key: the keys after it keep their values and the data event is
// not fired. "stage_config" is not applied here; its text goes to the data
// event, last.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/services/ad_manager.h"
#include "game/shared/tuning.h"

namespace game {

class AIManager;
class PowerManager;

/// How a key's text is read.
enum class RemoteKind {
  Int,          ///< a 32-bit integer ("3", " -2 "); a fraction does not read
  IntAsFloat,   ///< a 32-bit integer kept as a float ("hp_config")
  Float,        ///< a finite real ("1.5", "2", "1e-1")
  Text,         ///< any text ("experiment_group")
  StageConfig,  ///< not applied: handed to the data event
};

struct RemoteVariable {
  const char* key;
  RemoteKind kind;
};

/// The keys, in the order they are read and applied.
extern const std::array<RemoteVariable, 21> kRemoteVariables;

/// What the values write. A null target leaves its keys unapplied (they still
/// must read, and still stop the pass when they do not).
struct RemoteTargets {
  AdManager::Settings* ads = nullptr;  ///< ad pacing, meter style, decline and turn delays
  Tuning* tuning = nullptr;            ///< slap_rework, rewardupgrade_test, winstreak, game_mode
  AIManager* ai = nullptr;             ///< hp_config, power_config
  PowerManager* power = nullptr;       ///< the eight hit multipliers
  /// "experiment_group": sends the text on (the social app event).
  std::function<void(const std::string& value)> experimentGroup;
};

struct RemoteOutcome {
  /// Keys that changed something, with their text as read, in order.
  std::vector<std::pair<std::string, std::string>> applied;
  /// The key whose value did not read; empty when the pass went through.
  std::string stoppedAt;
  /// "stage_config" as read (possibly empty).
  std::string stageConfig;
  /// The data event fires only when the pass went through.
  bool FiresDataEvent() const { return stoppedAt.empty(); }
};

/// Reads every key through `read` (key -> text, empty when missing), then
/// applies them in order as the file comment says.
RemoteOutcome ApplyRemoteVariables(const std::function<std::string(std::string_view key)>& read,
                                   RemoteTargets& targets);

/// The number readers, as the keys use them: white space around is allowed,
/// anything else (a fraction for an integer, text, overflow, NaN or infinity)
/// answers nullopt.
std::optional<int32_t> ReadRemoteInt(std::string_view text);
std::optional<float> ReadRemoteFloat(std::string_view text);

/// Delays from outside are held to this many seconds, so a wild value
/// cannot stop the exchange or hide a decline button for good.
inline constexpr float kMaxRemoteDelaySeconds = 30;

}  // namespace game
