#include "game/combat/ai_manager.h"

#include <algorithm>
#include <string>

#include "game/combat/health_manager.h"
#include "game/combat/power_manager.h"
#include "game/shared/number_format.h"
#include "game/shared/numeric.h"
#include "game/shared/settings_fields.h"
#include "platform/log.h"
#include "platform/services.h"

namespace game {

// The member HitType() hides the enumeration's name inside the class.
using Grade = game::HitType;

AIManager::Settings AIManager::Load(const pc::DataNode& n) {
  Settings s;
  if (n.Has("aiPowerFactor")) s.aiPowerFactor = n["aiPowerFactor"].Float(kPerLevelBounds.min, kPerLevelBounds.max);
  if (n.Has("aiHpFactor")) s.aiHpFactor = n["aiHpFactor"].Float(kPerLevelBounds.min, kPerLevelBounds.max);
  pc::DataNode stages = n["aiStageConfigs"];
  for (size_t i = 0; i < stages.Size(); ++i) {
    pc::DataNode st = stages[i];
    AIStageConfig stage;
    stage.id = st["id"].Int();
    if (!s.aiStageConfigs.empty() && stage.id <= s.aiStageConfigs.back().id)
      st["id"].Fail("stage ids must be ascending");
    pc::DataNode rounds = st["aiRoundConfigs"];
    for (size_t r = 0; r < rounds.Size(); ++r) {
      pc::DataNode rd = rounds[r];
      AIRoundConfig rc{.id = rd["id"].Int(),
                       .mh = rd["mh"].Float(0, 100),
                       .goh = rd["goh"].Float(0, 100),
                       .grh = rd["grh"].Float(0, 100),
                       .ph = rd["ph"].Float(0, 100)};
      // The plan sizes the hits to the player's health only when the split is whole.
      float sum = rc.mh + rc.goh + rc.grh + rc.ph;
      if (sum < 99.99f || sum > 100.01f) rd.Fail("mh + goh + grh + ph must add up to 100");
      stage.aiRoundConfigs.push_back(rc);
    }
    // The first planning of any fight must find its round, or the plan is empty.
    for (int32_t level = 0; level < 3; ++level) {
      bool found = std::any_of(stage.aiRoundConfigs.begin(), stage.aiRoundConfigs.end(),
                               [&](const AIRoundConfig& c) { return c.id == level; });
      if (!found) rounds.Fail("no round record with id " + std::to_string(level));
    }
    s.aiStageConfigs.push_back(std::move(stage));
  }
  if (s.aiStageConfigs.empty()) stages.Fail("needs at least one stage record");
  return s;
}

AIManager::AIManager(Settings settings, const PowerManager& power, const HealthManager& health,
                     const Tuning& tuning)
    : s_(std::move(settings)), power_(power), health_(health), tuning_(tuning) {}

void AIManager::Upgrade(int32_t stageId, int32_t round) {
  if (tuning_.slapRework != 0) {
    // In 64 bits: the stage number comes from the save file.
    float level = static_cast<float>(int64_t{stageId} * 3 + round);
    aiHealthLevel_ = level;
    aiPowerLevel_ = level;
    return;
  }
  // A factor tuned to nothing (or below) falls back to the stock one, for good.
  if (!(s_.aiHpFactor > 0)) s_.aiHpFactor = 10;
  aiHealthLevel_ = (s_.aiHpFactor / health_.LevelUpHp()) * static_cast<float>(stageId);
  if (!(s_.aiPowerFactor > 0)) s_.aiPowerFactor = 5;
  aiPowerLevel_ = (s_.aiPowerFactor / power_.LevelUpPower()) * static_cast<float>(stageId);
}

void AIManager::ProcessOpponentStrenth(int32_t playerTotalHp, int32_t stage, int32_t round) {
  if (s_.aiStageConfigs.empty()) return;
  const AIStageConfig* stageConfig = &s_.aiStageConfigs.back();
  for (const auto& c : s_.aiStageConfigs) {
    if (c.id > stage) {
      stageConfig = &c;
      break;
    }
  }
  for (const auto& rc : stageConfig->aiRoundConfigs) {
    if (rc.id == round) {
      aiRoundConfig_ = rc;
      break;
    }
  }
  const AIRoundConfig& rc = aiRoundConfig_;

  // The misses' share is spread over the grades that are in play at all.
  int nonZero = (rc.goh != 0) + (rc.grh != 0) + (rc.ph != 0);
  float share = rc.mh / static_cast<float>(nonZero);
  float goodShare = rc.goh != 0 ? share : 0;
  float greatShare = rc.grh != 0 ? share : 0;
  float perfectShare = rc.ph != 0 ? share : 0;

  float e = static_cast<float>(power_.MaxPower(aiPowerLevel_, true));
  float goodPower = power_.EnemyGoodHitMultiplier() * e;
  float perfectPower = power_.EnemyPerfectHitMultiplier() * e;
  float greatPower = power_.EnemyGreatHitMultiplier() * e;
  std::string level = FormatNumber(aiPowerLevel_, "");
  pc::Log("aiPowerLevel: " + level + ", goodHitPower: " + FormatNumber(goodPower, ""));
  pc::Log("aiPowerLevel: " + level + ", perfectHitPower: " + FormatNumber(perfectPower, ""));
  pc::Log("aiPowerLevel: " + level + ", greatHitPower: " + FormatNumber(greatPower, ""));

  float hp = static_cast<float>(playerTotalHp);
  auto count = [hp](float percent, float extra, float power) {
    float wanted = (percent + extra) / 100.0f * hp;
    return CeilToInt(wanted / power);
  };
  totalGoodHits_ = count(rc.goh, goodShare, goodPower);
  totalGreatHits_ = count(rc.grh, greatShare, greatPower);
  totalPerfectHits_ = count(rc.ph, perfectShare, perfectPower);
  // A grade tuned to zero power plans "infinitely" many slaps (saturated);
  // the sum must saturate too instead of overflowing.
  totalHits_ = SaturateToInt(int64_t{totalGoodHits_} + totalGreatHits_ + totalPerfectHits_);
  totalMissHits_ = CeilToInt(rc.mh / 100.0f * static_cast<float>(totalHits_));
}

std::vector<Range> AIManager::DrawRanges() const {
  struct Slice {
    Grade grade;
    float width;
    int32_t left;
  };
  const AIRoundConfig& rc = aiRoundConfig_;
  const Slice all[] = {{Grade::GOOD, rc.goh, totalGoodHits_},
                       {Grade::GREAT, rc.grh, totalGreatHits_},
                       {Grade::PERFECT, rc.ph, totalPerfectHits_},
                       {Grade::NONE, rc.mh, totalMissHits_}};
  std::vector<Slice> live;
  for (const auto& s : all)
    if (s.left > 0) live.push_back(s);
  // Stable, so equal widths keep the order GOOD, GREAT, PERFECT, NONE.
  std::stable_sort(live.begin(), live.end(), [](const Slice& a, const Slice& b) { return a.width > b.width; });

  std::vector<Range> ranges;
  float end = 0;
  for (size_t i = 0; i < live.size(); ++i) {
    // One unit of gap between neighbours: 0..w1, w1+1..w1+w2, ...
    float lower = i == 0 ? 0 : end + 1;
    end += live[i].width;
    ranges.push_back({.lowerLimit = lower, .upperLimit = end, .hitType = live[i].grade});
  }
  return ranges;
}

int32_t* AIManager::CountOf(Grade grade) {
  switch (grade) {
    case Grade::GOOD: return &totalGoodHits_;
    case Grade::GREAT: return &totalGreatHits_;
    case Grade::PERFECT: return &totalPerfectHits_;
    case Grade::NONE: return &totalMissHits_;
    default: return nullptr;
  }
}

Grade AIManager::HitType() { return HitType(*services().random); }

Grade AIManager::HitType(pc::Random& random) {
  std::vector<Range> ranges = DrawRanges();
  if (!ranges.empty()) {
    float r = random.Range(0, ranges.back().upperLimit);
    for (const auto& range : ranges) {
      if (range.lowerLimit <= r && r <= range.upperLimit) {
        --*CountOf(range.hitType);
        return range.hitType;
      }
    }
  }
  // A draw in a gap, or nothing planned left: a plain GOOD (the count may go negative).
  --totalGoodHits_;
  return Grade::GOOD;
}

}  // namespace game
