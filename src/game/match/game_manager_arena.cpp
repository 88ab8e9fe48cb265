// The arena's side of a knock-out: the crowd's cheer and the effects camera.
#include "game/match/game_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/ui/ui_manager.h"
#include "platform/rendering.h"

namespace game {

void GameManager::CheerCrowd() {
  if (scene_.audioManager) scene_.audioManager->PlayBg(game::AudioManager::ClipName::CHEER);
}

void GameManager::EnableParticleCamera(bool enable) {
  scene_.uiManager->particleUI.active = enable;
  if (scene_.particleCamera) scene_.particleCamera->gameObject().SetActive(enable);
}

}  // namespace game
