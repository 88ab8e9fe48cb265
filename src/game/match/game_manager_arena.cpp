// The arena's side of the duel: the crowd's cheer, the effects camera and its
// confetti, and the arena of each championship.
#include "game/match/game_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/ui/ui_manager.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace game {

void GameManager::CheerCrowd() {
  if (scene_.audioManager) scene_.audioManager->PlayBg(game::AudioManager::ClipName::CHEER);
}

void GameManager::EnableParticleCamera(bool enable) {
  scene_.uiManager->particleUI.active = enable;
  if (scene_.particleCamera) scene_.particleCamera->gameObject().SetActive(enable);
}

void GameManager::PlayConfetti() {
  EnableParticleCamera(true);
  if (pc::ParticleSystem* confetti = scene_.confettiPS) {
    confetti->gameObject().SetActive(true);
    confetti->Play();
  }
}

void GameManager::LoadTheme(bool reset) {
  // Every championship is fought in the one arena there is for now: with
  // nothing to fade over, the next championship starts at once.
  if (reset) ResetAfterTheme();
}

void GameManager::ResetAfterTheme() {
  scene_.uiManager->SwitchScreen(game::UIManager::Screen::GAME_PLAY_PANEL);
  ResetPlayers(true, false);
}

}  // namespace game
