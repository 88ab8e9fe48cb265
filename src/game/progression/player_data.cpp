/*
 * Saves and loads the record through one list of fields, which gives each key its member and each
 * number its bounds. Saving visits the list and writes the values as they are; loading visits it
 * again and checks each value found. Loading works field by field, so a bad value yields a problem
 * text and the other fields are still read.
 */
#include "game/progression/player_data.h"

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <type_traits>

#include "game/progression/round_points.h"

namespace game {

// `Record` is deduced as const when saving and as mutable when loading. A new member needs a visit
// here too, or it is neither saved nor loaded.
template <class Record, class Visit>
void PlayerData::ForEachField(Record& r, Visit&& visit) {
  using Whole = Range<int32_t>;
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // Counts that only ever grow, saturating: anything from 0 up.
  constexpr Whole kCount{0, kMax};
  constexpr Whole kLevel{0, kMaxUpgradeLevel};
  constexpr Whole kBonus{0, round_points::PERFECT_BONUS};
  // Round 3's points serve as the upper bound for all three rounds.
  constexpr Whole kVictory{0, round_points::ROUND3_VICTORY_POINTS};
  visit("stageId", r.stageId, kCount);
  visit("levelId", r.levelId, kCount);  // start-up checks it against the stage
  visit("coins", r.coins, kCount);
  visit("powerLevel", r.powerLevel, kLevel);
  visit("healthLevel", r.healthLevel, kLevel);
  visit("offlineLevel", r.offlineLevel, kLevel);
  visit("offlineCoinsClaimed", r.offlineCoinsClaimed);
  visit("perfectHitCount", r.perfectHitCount, kCount);
  visit("giftUnlockedPercent", r.giftUnlockedPercent, Whole{0, 100});
  visit("unlockedCharId", r.unlockedCharId, kCount);
  // Minutes since 1970; far past any clock this game will see, but finite.
  visit("sleepTime", r.sleepTime, Range<double>{0, 1e10});
  visit("round1Bonus", r.round1Bonus, kBonus);
  visit("round2Bonus", r.round2Bonus, kBonus);
  visit("round3Bonus", r.round3Bonus, kBonus);
  visit("round1VitoryPoints", r.round1VitoryPoints, kVictory);
  visit("round2VitoryPoints", r.round2VitoryPoints, kVictory);
  visit("round3VitoryPoints", r.round3VitoryPoints, kVictory);
  visit("tutorial", r.tutorial);
  visit("haptic", r.haptic);
  visit("bestHitDistance", r.bestHitDistance, kCount);
  visit("playerConsent", r.playerConsent);
  visit("gdprConfirmed", r.gdprConfirmed);
  visit("analyticsOn", r.analyticsOn);
  visit("advertisingOn", r.advertisingOn);
  visit("consentApplied", r.consentApplied);
  visit("watchInter", r.watchInter, kCount);
  visit("watchReward", r.watchReward, kCount);
  visit("clickInter", r.clickInter, kCount);
  visit("clickReward", r.clickReward, kCount);
  visit("skillsUpgradeByCoinsCount", r.skillsUpgradeByCoinsCount, kCount);
  visit("summaryNoThanksPressed", r.summaryNoThanksPressed);
}

pc::Json PlayerData::ToJsonValue() const {
  pc::Json j = pc::Json::object();
  // The trailing pack swallows the Range that number fields pass: bounds are applied on loading,
  // not on saving.
  ForEachField(*this, [&](const char* key, const auto& value, auto...) { j[key] = value; });
  return j;
}

std::string PlayerData::ToJson() const { return ToJsonValue().dump(); }

namespace {

const char* KindName(const pc::Json& v) {
  switch (v.type()) {
    case pc::Json::value_t::null: return "null";
    case pc::Json::value_t::object: return "an object";
    case pc::Json::value_t::array: return "an array";
    case pc::Json::value_t::string: return "a string";
    case pc::Json::value_t::boolean: return "true or false";
    // Signed, unsigned and floating numbers are separate JSON types and all end up here.
    default: return "a number";
  }
}

/// A JSON number as a double, for the range checks (whole numbers stay exact
/// far past the int32 range).
std::optional<double> Number(const pc::Json& v) {
  // Tested first because is_number_integer() is also true for unsigned values, and one above the
  // int64 maximum would come out negative from the signed read.
  if (v.is_number_unsigned()) return static_cast<double>(v.get<uint64_t>());
  if (v.is_number_integer()) return static_cast<double>(v.get<int64_t>());
  if (v.is_number_float()) return v.get<double>();
  return std::nullopt;
}

std::string NumberText(double d) {
  std::ostringstream s;
  // 17 significant digits are enough to tell any two doubles apart, so a value just past a bound
  // does not print as the bound itself.
  s.precision(17);
  s << d;
  return s.str();
}

/// Reads one field; the problem, or empty when the value was used as it stands.
std::string Read(const pc::Json& v, bool& out) {
  // Returns before `out` is touched, so the field keeps its construction value.
  if (!v.is_boolean()) return std::string("expected true or false, found ") + KindName(v);
  out = v.get<bool>();
  return {};
}

// Two outcomes count as problems: a wrong kind of value leaves `out` alone, while a number out of
// range still sets it to the nearest bound.
template <class T>
std::string Read(const pc::Json& v, T& out, PlayerData::Range<T> range) {
  constexpr bool whole = std::is_integral_v<T>;
  const char* expected = whole ? "expected a whole number" : "expected a number";
  std::optional<double> d = Number(v);
  // Another writer may spell 3 as 3.0; 3.5 is not a count.
  if (!d || std::isnan(*d) || (whole && std::isfinite(*d) && std::trunc(*d) != *d))
    return std::string(expected) + ", found " + (d ? NumberText(*d) : KindName(v));
  // Doubles hold every int32 exactly, so the comparison is exact at the bounds. A healthLevel of
  // 1500 becomes 999 and reports "1500 is outside 0..999; using 999".
  if (*d < static_cast<double>(range.min) || *d > static_cast<double>(range.max)) {
    out = *d < static_cast<double>(range.min) ? range.min : range.max;
    return NumberText(*d) + " is outside " + NumberText(static_cast<double>(range.min)) + ".." +
           NumberText(static_cast<double>(range.max)) + "; using " + NumberText(static_cast<double>(out));
  }
  // Must follow the range test: converting a double that int32_t cannot hold is undefined
  // behaviour.
  out = static_cast<T>(*d);
  return {};
}

}  // namespace

PlayerData PlayerData::FromJson(const pc::Json& object, std::vector<std::string>* problems) {
  // Starts from the construction values, which remain wherever the loop below finds nothing
  // usable.
  PlayerData d;
  if (!object.is_object()) {
    if (problems) problems->push_back("record: expected an object");
    return d;
  }
  ForEachField(d, [&](const char* key, auto& field, auto... range) {
    auto it = object.find(key);
    if (it == object.end()) return;
    // The pack is empty for a bool and holds one Range for a number, and this picks the matching
    // Read overload.
    std::string problem = Read(*it, field, range...);
    if (!problem.empty() && problems) problems->push_back(std::string(key) + ": " + problem);
  });
  return d;
}

}  // namespace game
