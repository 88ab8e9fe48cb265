#include "game/progression/player_data.h"

#include <cmath>
#include <limits>

namespace game {

template <class Record, class Visit>
void PlayerData::ForEachField(Record& r, Visit&& visit) {
  visit("stageId", r.stageId);
  visit("levelId", r.levelId);
  visit("coins", r.coins);
  visit("powerLevel", r.powerLevel);
  visit("healthLevel", r.healthLevel);
  visit("offlineLevel", r.offlineLevel);
  visit("offlineCoinsClaimed", r.offlineCoinsClaimed);
  visit("perfectHitCount", r.perfectHitCount);
  visit("giftUnlockedPercent", r.giftUnlockedPercent);
  visit("unlockedCharId", r.unlockedCharId);
  visit("sleepTime", r.sleepTime);
  visit("round1Bonus", r.round1Bonus);
  visit("round2Bonus", r.round2Bonus);
  visit("round3Bonus", r.round3Bonus);
  visit("round1VitoryPoints", r.round1VitoryPoints);
  visit("round2VitoryPoints", r.round2VitoryPoints);
  visit("round3VitoryPoints", r.round3VitoryPoints);
  visit("tutorial", r.tutorial);
  visit("haptic", r.haptic);
  visit("bestHitDistance", r.bestHitDistance);
  visit("playerConsent", r.playerConsent);
  visit("gdprConfirmed", r.gdprConfirmed);
  visit("analyticsOn", r.analyticsOn);
  visit("advertisingOn", r.advertisingOn);
  visit("consentApplied", r.consentApplied);
  visit("watchInter", r.watchInter);
  visit("watchReward", r.watchReward);
  visit("clickInter", r.clickInter);
  visit("clickReward", r.clickReward);
  visit("skillsUpgradeByCoinsCount", r.skillsUpgradeByCoinsCount);
  visit("summaryNoThanksPressed", r.summaryNoThanksPressed);
}

pc::Json PlayerData::ToJsonValue() const {
  pc::Json j = pc::Json::object();
  ForEachField(*this, [&](const char* key, const auto& value) { j[key] = value; });
  return j;
}

std::string PlayerData::ToJson() const { return ToJsonValue().dump(); }

namespace {

bool Read(const pc::Json& v, int32_t& out) {
  if (v.is_number_integer()) {
    // Unsigned and signed both land here; anything outside int32 is not ours.
    if (v.is_number_unsigned()) {
      auto u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
      out = static_cast<int32_t>(u);
      return true;
    }
    auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(i);
    return true;
  }
  if (v.is_number_float()) {
    // Another writer may spell 3 as 3.0; accept it only when it is whole and fits.
    double d = v.get<double>();
    if (std::trunc(d) != d || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
      return false;
    out = static_cast<int32_t>(d);
    return true;
  }
  return false;
}
bool Read(const pc::Json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}
bool Read(const pc::Json& v, double& out) {
  if (!v.is_number()) return false;
  out = v.get<double>();
  return true;
}
const char* Expected(const int32_t&) { return "expected a whole number"; }
const char* Expected(const bool&) { return "expected true or false"; }
const char* Expected(const double&) { return "expected a number"; }

}  // namespace

PlayerData PlayerData::FromJson(const pc::Json& object, std::vector<std::string>* problems) {
  PlayerData d;
  if (!object.is_object()) {
    if (problems) problems->push_back("record: expected an object");
    return d;
  }
  ForEachField(d, [&](const char* key, auto& field) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (!Read(*it, field) && problems) problems->push_back(std::string(key) + ": " + Expected(field));
  });
  return d;
}

}  // namespace game
