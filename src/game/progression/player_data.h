#pragma once
// The player's one saved record. The fields' declared order is the key order
// of the save file, and the keys are the field names exactly (including the
// round...VitoryPoints spelling that shipped in earlier saves).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage.h"

namespace game {

class PlayerData {
 public:
  /// The highest level an upgrade reaches; the upgrade buttons stop there.
  static constexpr int32_t kMaxUpgradeLevel = 999;
  /// What the game can reach for a number field, both ends included.
  template <class T>
  struct Range {
    T min, max;
  };

  // --- Progress ---
  int32_t StageId() const { return stageId; }
  void SetStageId(int32_t v) { stageId = v; }
  int32_t LevelId() const { return levelId; }
  void SetLevelId(int32_t v) { levelId = v; }
  // --- Economy ---
  int32_t Coins() const { return coins; }
  void SetCoins(int32_t v) { coins = v; }
  int32_t PowerLevel() const { return powerLevel; }
  void SetPowerLevel(int32_t v) { powerLevel = v; }
  int32_t HealthLevel() const { return healthLevel; }
  void SetHealthLevel(int32_t v) { healthLevel = v; }
  int32_t OfflineLevel() const { return offlineLevel; }
  void SetOfflineLevel(int32_t v) { offlineLevel = v; }
  bool OfflineCoinsClaimed() const { return offlineCoinsClaimed; }
  void SetOfflineCoinsClaimed(bool v) { offlineCoinsClaimed = v; }
  int32_t PerfectHitCount() const { return perfectHitCount; }
  void SetPerfectHitCount(int32_t v) { perfectHitCount = v; }
  int32_t GiftUnlockedPercent() const { return giftUnlockedPercent; }
  void SetGiftUnlockedPercent(int32_t v) { giftUnlockedPercent = v; }
  int32_t UnlockedCharId() const { return unlockedCharId; }
  void SetUnlockedCharId(int32_t v) { unlockedCharId = v; }
  double SleepTime() const { return sleepTime; }
  void SetSleepTime(double v) { sleepTime = v; }
  // --- The current championship's rounds ---
  int32_t Round1Bonus() const { return round1Bonus; }
  void SetRound1Bonus(int32_t v) { round1Bonus = v; }
  int32_t Round2Bonus() const { return round2Bonus; }
  void SetRound2Bonus(int32_t v) { round2Bonus = v; }
  int32_t Round3Bonus() const { return round3Bonus; }
  void SetRound3Bonus(int32_t v) { round3Bonus = v; }
  int32_t Round1VictoryPoints() const { return round1VitoryPoints; }
  void SetRound1VictoryPoints(int32_t v) { round1VitoryPoints = v; }
  int32_t Round2VictoryPoints() const { return round2VitoryPoints; }
  void SetRound2VictoryPoints(int32_t v) { round2VitoryPoints = v; }
  int32_t Round3VictoryPoints() const { return round3VitoryPoints; }
  void SetRound3VictoryPoints(int32_t v) { round3VitoryPoints = v; }
  // --- Settings, consent, counters ---
  bool Tutorial() const { return tutorial; }
  void SetTutorial(bool v) { tutorial = v; }
  bool Haptic() const { return haptic; }
  void SetHaptic(bool v) { haptic = v; }
  int32_t BestHitDistance() const { return bestHitDistance; }
  void SetBestHitDistance(int32_t v) { bestHitDistance = v; }
  bool PlayerConsent() const { return playerConsent; }
  void SetPlayerConsent(bool v) { playerConsent = v; }
  bool GDPRConfirmed() const { return gdprConfirmed; }
  void SetGDPRConfirmed(bool v) { gdprConfirmed = v; }
  bool AnalyticsOn() const { return analyticsOn; }
  void SetAnalyticsOn(bool v) { analyticsOn = v; }
  bool AdvertisingOn() const { return advertisingOn; }
  void SetAdvertisingOn(bool v) { advertisingOn = v; }
  bool ConsentApplied() const { return consentApplied; }
  void SetConsentApplied(bool v) { consentApplied = v; }
  int32_t WatchInter() const { return watchInter; }
  void SetWatchInter(int32_t v) { watchInter = v; }
  int32_t WatchReward() const { return watchReward; }
  void SetWatchReward(int32_t v) { watchReward = v; }
  int32_t ClickInter() const { return clickInter; }
  void SetClickInter(int32_t v) { clickInter = v; }
  int32_t ClickReward() const { return clickReward; }
  void SetClickReward(int32_t v) { clickReward = v; }
  int32_t SkillsUpgradeByCoinsCount() const { return skillsUpgradeByCoinsCount; }
  void SetSkillsUpgradeByCoinsCount(int32_t v) { skillsUpgradeByCoinsCount = v; }
  bool SummaryNoThanksPressed() const { return summaryNoThanksPressed; }
  void SetSummaryNoThanksPressed(bool v) { summaryNoThanksPressed = v; }

  // --- JSON ---

  /// Every key, in declared order.
  pc::Json ToJsonValue() const;
  /// The save file's text: compact JSON, UTF-8, keys in declared order.
  std::string ToJson() const;
  /// Reads the keys it knows from `object`; unknown keys are ignored. A key
  /// whose value has the wrong type keeps its construction value, and a number
  /// outside what the game can reach (a negative level, a level past
  /// kMaxUpgradeLevel, a gift past 100 %) is brought to the nearest value it
  /// can; each is named in `problems` ("coins: expected a whole number, found
  /// a string"). A missing key keeps its construction value quietly.
  static PlayerData FromJson(const pc::Json& object, std::vector<std::string>* problems = nullptr);

  bool operator==(const PlayerData&) const = default;

 private:
  /// visit("key", field) for a bool, visit("key", field, Range) for a number,
  /// for every field in declared order.
  template <class Record, class Visit>
  static void ForEachField(Record& r, Visit&& visit);

  int32_t stageId = 0;
  int32_t levelId = 0;
  int32_t coins = 0;
  int32_t powerLevel = 0;
  int32_t healthLevel = 0;
  int32_t offlineLevel = 0;
  bool offlineCoinsClaimed = false;
  int32_t perfectHitCount = 0;
  int32_t giftUnlockedPercent = 0;
  int32_t unlockedCharId = 0;
  double sleepTime = 0;
  int32_t round1Bonus = 0;
  int32_t round2Bonus = 0;
  int32_t round3Bonus = 0;
  int32_t round1VitoryPoints = 0;
  int32_t round2VitoryPoints = 0;
  int32_t round3VitoryPoints = 0;
  bool tutorial = false;
  bool haptic = true;
  int32_t bestHitDistance = 0;
  bool playerConsent = true;
  bool gdprConfirmed = false;
  bool analyticsOn = true;
  bool advertisingOn = true;
  bool consentApplied = false;
  int32_t watchInter = 0;
  int32_t watchReward = 0;
  int32_t clickInter = 0;
  int32_t clickReward = 0;
  int32_t skillsUpgradeByCoinsCount = 0;
  bool summaryNoThanksPressed = false;
};

}  // namespace game
