// Start-up, the record, and the director's own level operations.
#include "game/match/game_manager.h"

#include <string>

#include "game/combat/ai_manager.h"
#include "game/combat/health_manager.h"
#include "game/combat/power_manager.h"
#include "game/progression/level_manager.h"
#include "game/progression/save_file.h"
#include "game/services/analytics_progress.h"
#include "game/ui/ui_manager.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/storage.h"
#include "platform/trace.h"

namespace game {

GameManager::GameManager() : GameManager(Scene{}, Settings{}) {}

GameManager::GameManager(Scene scene, Settings settings)
    : scene_(std::move(scene)),
      myturn_(settings.myturn),
      hitForce_(settings.hitForce),
      continueOffer_(settings.continueOffer) {
  // instance_ is claimed here and not in Awake, so Instance() answers as soon as the first
  // director is built. A second one returns before the class-wide tuning is touched and leaves the
  // first one's values in force.
  if (instance_) return;
  instance_ = this;
  tuning_ = {.slapRework = settings.slapRework,
             .rewardupgradeTest = settings.rewardupgradeTest,
             .winStreak = 0,
             .gameMode = settings.gameMode};
}

GameManager::~GameManager() {
  // A surplus director is destroyed too, and must not clear the pointer to the one still running.
  if (instance_ == this) instance_ = nullptr;
}

void GameManager::Awake() {
  if (instance_ != this) {
    // One director per run; a second one is a scene mistake, not a second game.
    pc::LogWarning("a second director was created; keeping the first");
    world().Destroy(gameObject());
    // Returning before Init matters: Init calls Load, which would overwrite the shared record the
    // first director is using.
    return;
  }
  Init();
}

int32_t GameManager::PlayerMaxHealth() const {
  // The player's curve is levelupHp whatever the model variant.
  return scene_.healthManager->TotalHP(static_cast<float>(playerData_.HealthLevel()), false);
}

const char* GameManager::PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Splash: return "SPLASH";
    case Phase::Home: return "HOME";
    case Phase::WaitingForFirstTap: return "WAITING_FOR_FIRST_TAP";
    case Phase::Exchange: return "EXCHANGE";
    case Phase::RoundWon: return "ROUND_WON";
    case Phase::RoundLost: return "ROUND_LOST";
    case Phase::RoundEnd: return "ROUND_END";
  }
  return "";
}

void GameManager::SetPhase(Phase phase) {
  phase_ = phase;
  pc::TraceEvent("phase", [&] { return pc::TraceFields{{"name", PhaseName(phase)}}; });
}

void GameManager::Init() {
  SetPhase(Phase::Splash);
  world().SetTargetFrameRate(60);
  FindMainCamera();
  Load();

  game::LevelManager& levels = *scene_.levelManager;
  // Only the lookup uses the wrapped id; the record keeps its own stage number.
  const Stage* stage = levels.FindStageById(levels.WrapStageId(playerData_.StageId()));
  levels.SetCurrentStage(stage);
  const game::Level* level = game::LevelManager::FindLevelById(stage, playerData_.LevelId());
  if (!level) {
    // A level the table does not have (a hand-edited or foreign save) would
    // leave nothing to fight; the championship starts again instead.
    pc::LogWarning("levelId " + std::to_string(playerData_.LevelId()) + " is not in stage " +
            std::to_string(stage ? stage->id : -1) + "; starting it at level 0");
    level = game::LevelManager::FindLevelById(stage, 0);
  }
  // After the fallback the record still holds the unknown level id, until the next Save copies
  // this level's id over it.
  levels.SetCurrentLevel(level);

  LoadTheme(false);
  CreateParticleTexture();
  scene_.uiManager->Init();
  for (BaseScreen* screen : scene_.uiManager->screens) screen->Attach(*this);
  for (Popup* popup : scene_.uiManager->popups) popup->Attach(*this);
  scene_.aiManager->Init();
  scene_.uiManager->SwitchScreen(UIManager::Screen::SPLASH_PANEL);
  ShowParticleTexture();
  InitPlayer();
  LoadPlayerPhoto();
}

void GameManager::StartGame() {
  const game::Level* level = scene_.levelManager->currentLevel();
  int32_t levelId = level ? level->id : 0;
  scene_.uiManager->UpdateProgress(playerData_.StageId(), levelId);
  scene_.uiManager->EnableProgress(true);
  // The opponent has to exist before RefreshGameProgress below, since the health bars are not
  // refreshed while either fighter is missing.
  InitOpponent();
  // Always round 0 here, whatever level the record resumes at.
  scene_.aiManager->ProcessOpponentStrenth(PlayerMaxHealth(), playerData_.StageId(), 0);
  RefreshGameProgress(scene_.aiManager->aiHealthLevel());
  if (auto* progress = ProgressAnalytics::Instance()) progress->OnStageStart(playerData_.StageId());
  SetPhase(Phase::WaitingForFirstTap);
}

// The record's level id and the current level have to change together: Save copies the current
// level's id into the record, so setting only the record would bring the old level back. The stage
// is kept; only its level returns to 0.
void GameManager::ResetLevel() {
  playerData_.SetLevelId(0);
  round_points::ClearRounds(playerData_);
  game::LevelManager& levels = *scene_.levelManager;
  levels.SetCurrentLevel(game::LevelManager::FindLevelById(levels.currentStage(), 0));
  Save();
}

void GameManager::SetLayerRecursively(pc::SceneObject& go, int32_t layerNumber) {
  go.SetLayer(layerNumber);
  for (pc::Transform* child : go.transform().Children()) SetLayerRecursively(child->object(), layerNumber);
}

// --- Player record ---

std::string GameManager::filePath() const {
  return services().storage->DataFolder() + "/" + SaveFile::kFileName;
}

void GameManager::Save() {
  // With no level manager or no current level, the record's level id stays as it is and the record
  // is still written.
  if (const game::Level* level = scene_.levelManager ? scene_.levelManager->currentLevel() : nullptr)
    playerData_.SetLevelId(level->id);
  // The save file object is made once, by whichever of Save and Load runs first, and kept for
  // later calls.
  if (!saveFile_) saveFile_ = std::make_unique<SaveFile>(*services().storage, *services().clock, filePath());
  // A refused write is logged by the save file; the round goes on and the next save retries.
  saveFile_->Write(playerData_);
}

game::PlayerData& GameManager::Load() {
  if (!saveFile_) saveFile_ = std::make_unique<SaveFile>(*services().storage, *services().clock, filePath());
  // Assigns into the one static record, so references handed out by PlayerData() stay valid and
  // show the loaded values.
  playerData_ = saveFile_->Read().record;
  return playerData_;
}

}  // namespace game
