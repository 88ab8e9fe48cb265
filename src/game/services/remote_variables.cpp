/*
 * Turns the texts delivered for a fixed table of keys into typed values and writes them to the ad
 * settings, the tuning and the two combat managers. ApplyRemoteVariables fetches all the texts
 * first, then walks the table, parses each text by its key's kind and passes the result to Write,
 * which picks the field by name. Nothing is rolled back: when a number does not read, the earlier
 * keys stay applied and the later ones are untouched. A new key needs both a table row and a
 * branch in Write that takes the same value type.
 */
#include "game/services/remote_variables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <variant>

#include "game/combat/ai_manager.h"
#include "game/combat/power_manager.h"

namespace game {

// The order decides what survives a bad value: if "hp_config" holds "abc", the three keys from
// "ad_start" to "acceleration_speed" are already applied, while "no_thanks" and all after it are
// not.
const std::array<RemoteVariable, 21> kRemoteVariables = {{
    {"ad_start", RemoteKind::Int},
    {"ad_frequency", RemoteKind::Int},
    {"acceleration_speed", RemoteKind::Float},
    {"stage_config", RemoteKind::StageConfig},
    {"hp_config", RemoteKind::IntAsFloat},
    {"no_thanks", RemoteKind::Float},
    {"opp_turn_delay", RemoteKind::Float},
    {"power_config", RemoteKind::Float},
    {"experiment_group", RemoteKind::Text},
    {"slap_rework", RemoteKind::Int},
    {"player_okay_hit", RemoteKind::Float},
    {"player_good_hit", RemoteKind::Float},
    {"player_great_hit", RemoteKind::Float},
    {"player_perfect_hit", RemoteKind::Float},
    {"enemy_okay_hit", RemoteKind::Float},
    {"enemy_good_hit", RemoteKind::Float},
    {"enemy_great_hit", RemoteKind::Float},
    {"enemy_perfect_hit", RemoteKind::Float},
    {"rewardupgrade_test", RemoteKind::Int},
    {"winstreak", RemoteKind::Int},
    {"game_mode", RemoteKind::Int},
}};

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text, so that text must outlive it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

using Value = std::variant<int32_t, float, std::string>;

/// Writes one read value to its field; false when the value changes nothing
/// (a game mode that is not one, a target that is not there).
bool Write(std::string_view key, const Value& v, RemoteTargets& t) {
  // std::get throws when the variant holds another type, so a key's kind in the table must match
  // the reader its branch uses here.
  auto i = [&] { return std::get<int32_t>(v); };
  auto f = [&] { return std::get<float>(v); };
  // Caps the top only: 45 becomes 30, while 0 or a negative number passes through.
  auto delay = [&] { return std::min(f(), kMaxRemoteDelaySeconds); };
  AdManager::Settings* ads = t.ads;
  // A null target short-circuits to false; otherwise the comma expression assigns and then yields
  // true.
  if (key == "ad_start") return ads && (ads->adStartCount = i(), true);
  if (key == "ad_frequency") return ads && (ads->adFrequency = i(), true);
  if (key == "acceleration_speed") return ads && (ads->acceleration = f(), true);
  if (key == "no_thanks") return ads && (ads->noThxDelay = delay(), true);
  if (key == "opp_turn_delay") return ads && (ads->oppTurnDelay = delay(), true);
  if (key == "hp_config") return t.ai && (t.ai->SetAIHpFactor(f()), true);
  if (key == "power_config") return t.ai && (t.ai->SetAIPowerFactor(f()), true);
  if (key == "experiment_group") return t.experimentGroup && (t.experimentGroup(std::get<std::string>(v)), true);
  Tuning* tuning = t.tuning;
  if (key == "slap_rework") return tuning && (tuning->slapRework = i(), true);
  if (key == "rewardupgrade_test") return tuning && (tuning->rewardupgradeTest = i(), true);
  if (key == "winstreak") return tuning && (tuning->winStreak = i(), true);
  if (key == "game_mode") {
    // The range is checked before the cast, so the enum never receives a number outside 0 to 2.
    if (!tuning || i() < 0 || i() > 2) return false;  // any other number leaves the mode as it is
    tuning->gameMode = static_cast<Mode>(i());
    return true;
  }
  PowerManager* p = t.power;
  // The keys left at this point belong to the power manager, so one null check serves them all.
  if (!p) return false;
  if (key == "player_okay_hit") return p->SetPlayerOkayHitMultiplier(f()), true;
  if (key == "player_good_hit") return p->SetPlayerGoodHitMultiplier(f()), true;
  if (key == "player_great_hit") return p->SetPlayerGreatHitMultiplier(f()), true;
  if (key == "player_perfect_hit") return p->SetPlayerPerfectHitMultiplier(f()), true;
  if (key == "enemy_okay_hit") return p->SetEnemyOkayHitMultiplier(f()), true;
  if (key == "enemy_good_hit") return p->SetEnemyGoodHitMultiplier(f()), true;
  if (key == "enemy_great_hit") return p->SetEnemyGreatHitMultiplier(f()), true;
  if (key == "enemy_perfect_hit") return p->SetEnemyPerfectHitMultiplier(f()), true;
  return false;
}

}  // namespace

std::optional<int32_t> ReadRemoteInt(std::string_view text) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Catches blank text as well as a lone sign such as "-".
  if (s.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked at each digit so that a long run of digits cannot overflow the 64-bit value. The
    // extra 1 lets 2147483648 through, because its negative is a valid INT32_MIN; the range check
    // after the sign rejects the positive form.
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<float> ReadRemoteFloat(std::string_view text) {
  // strtof needs a terminated string, which a string_view does not promise, hence the copy.
  const std::string s(Trim(text));
  // Plain decimals only: no hex floats, "inf" or "nan", which strtof would take.
  if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const float value = std::strtof(s.c_str(), &end);
  // The end test refuses text that is only partly a number, such as "1.5-2", where strtof stops at
  // the minus. The finite test refuses overflow such as "1e99".
  if (end != s.c_str() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

RemoteOutcome ApplyRemoteVariables(const std::function<std::string(std::string_view)>& read, RemoteTargets& targets) {
  RemoteOutcome out;
  std::array<std::string, kRemoteVariables.size()> texts;
  for (size_t k = 0; k < kRemoteVariables.size(); ++k) texts[k] = read(kRemoteVariables[k].key);
  for (size_t k = 0; k < kRemoteVariables.size(); ++k) {
    const RemoteVariable& var = kRemoteVariables[k];
    const std::string& text = texts[k];
    if (var.kind == RemoteKind::StageConfig) {
      out.stageConfig = text;
      continue;
    }
    // Blank text means no change and the pass goes on. Without this skip the number readers would
    // refuse it and stop the pass.
    if (Trim(text).empty()) continue;
    Value value;
    switch (var.kind) {
      case RemoteKind::Int: {
        auto n = ReadRemoteInt(text);
        // The comma records the key and then returns out, which still lists what was applied
        // before it.
        if (!n) return out.stoppedAt = var.key, out;
        value = *n;
        break;
      }
      case RemoteKind::IntAsFloat: {
        auto n = ReadRemoteInt(text);
        if (!n) return out.stoppedAt = var.key, out;
        // Floats hold whole numbers exactly only up to 16777216; larger ones may be rounded.
        value = static_cast<float>(*n);
        break;
      }
      case RemoteKind::Float: {
        auto x = ReadRemoteFloat(text);
        if (!x) return out.stoppedAt = var.key, out;
        value = *x;
        break;
      }
      case RemoteKind::Text:
      case RemoteKind::StageConfig: value = text; break;
    }
    // The text is recorded as it came, not as stored: an "opp_turn_delay" of "45" is listed as
    // "45" while the setting holds 30.
    if (Write(var.key, value, targets)) out.applied.emplace_back(var.key, text);
  }
  return out;
}

}  // namespace game
