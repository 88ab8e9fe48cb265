#pragma once
// The opponent: its strength for the stage (two fractional levels the power
// and health model turns into points) and the plan of its slap grades, sized
// so that the planned hits together take about the player's full health.
#include <cstdint>
#include <string>
#include <vector>

#include "game/combat/ai_config.h"
#include "game/shared/tuning.h"
#include "platform/clock.h"
#include "platform/scene.h"
#include "platform/storage.h"

namespace game {

class PowerManager;
class HealthManager;

class AIManager : public pc::Component {
 public:
  struct Settings {
    std::vector<AIStageConfig> aiStageConfigs;  ///< ascending ids
    float aiPowerFactor = 5;                    ///< classic model: power added per stage
    float aiHpFactor = 10;                      ///< classic model: health added per stage
  };

  /// Reads ai.json: {"aiPowerFactor", "aiHpFactor", "aiStageConfigs": [...]}.
  /// Throws pc::DataError when a stage record is missing a round for level 0,
  /// 1 or 2, or when stage ids are not ascending.
  static Settings Load(const pc::DataNode& node);

  /// The model reads the levels' slopes and the opponent's power from these,
  /// and the model variant from `tuning`; all must outlive the manager (they
  /// are scene components beside it, and the director's tuning).
  AIManager(Settings settings, const PowerManager& power, const HealthManager& health, const Tuning& tuning);

  void Init() {}
  /// The remote "stage_config" text arrives here; the scene's records stay.
  void OnLoad(const std::string& /*data*/) {}

  /// Sets aiHealthLevel and aiPowerLevel for the opponent of `stageId`, `round`.
  void Upgrade(int32_t stageId, int32_t round);
  /// Plans how many slaps of each grade the opponent deals this fight.
  void ProcessOpponentStrenth(int32_t playerTotalHp, int32_t stage, int32_t round);
  /// Grade of the opponent's next slap, drawn with the game's seeded random service.
  game::HitType HitType();
  /// Same, with the given generator (tests drive the draw through it).
  game::HitType HitType(pc::Random& random);
  /// The slices the next draw would use, largest first, laid end to end.
  std::vector<Range> DrawRanges() const;

  // --- State ---
  float aiHealthLevel() const { return aiHealthLevel_; }
  void SetAiHealthLevel(float v) { aiHealthLevel_ = v; }
  float aiPowerLevel() const { return aiPowerLevel_; }
  void SetAiPowerLevel(float v) { aiPowerLevel_ = v; }
  float AIPowerFactor() const { return s_.aiPowerFactor; }
  void SetAIPowerFactor(float v) { s_.aiPowerFactor = v; }
  float AIHpFactor() const { return s_.aiHpFactor; }
  void SetAIHpFactor(float v) { s_.aiHpFactor = v; }

  const AIRoundConfig& aiRoundConfig() const { return aiRoundConfig_; }
  const std::vector<AIStageConfig>& aiStageConfigs() const { return s_.aiStageConfigs; }
  int32_t totalMissHits() const { return totalMissHits_; }
  int32_t totalGoodHits() const { return totalGoodHits_; }
  int32_t totalGreatHits() const { return totalGreatHits_; }
  int32_t totalPerfectHits() const { return totalPerfectHits_; }
  int32_t totalHits() const { return totalHits_; }

 private:
  Settings s_;
  const PowerManager& power_;
  const HealthManager& health_;
  const Tuning& tuning_;
  AIRoundConfig aiRoundConfig_;
  int32_t totalMissHits_ = 0;
  int32_t totalGoodHits_ = 0;
  int32_t totalGreatHits_ = 0;
  int32_t totalPerfectHits_ = 0;
  int32_t totalHits_ = 0;
  float aiHealthLevel_ = 0;
  float aiPowerLevel_ = 0;

  int32_t* CountOf(game::HitType grade);
};

}  // namespace game
