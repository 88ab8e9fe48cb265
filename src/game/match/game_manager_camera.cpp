// The cameras the director holds: the main camera and the effects camera that
// renders confetti into a texture shown over the HUD.
#include "game/match/game_manager.h"
#include "game/ui/ui_manager.h"
#include "platform/rendering.h"

namespace game {

void GameManager::FindMainCamera() { mainCamera_ = pc::Camera::Main(world()); }

void GameManager::CreateParticleTexture() {
  pc::Camera* cam = scene_.particleCamera;
  if (!cam) return;
  if (const auto& old = cam->TargetTexture()) old->Release();
  const pc::ScreenInfo& screen = world().screen();
  particleTexture_ = std::make_shared<pc::RenderTexture>(screen.width, screen.height, 24);
  cam->SetTargetTexture(particleTexture_);
}

void GameManager::ShowParticleTexture() {
  // The HUD's raw image shows the texture once the UI toolkit draws it.
  if (scene_.uiManager && particleTexture_) scene_.uiManager->particleUI.picture = "particleCamera";
  if (scene_.confettiPS) scene_.confettiPS->gameObject().SetActive(false);
  if (scene_.particleCamera) scene_.particleCamera->gameObject().SetActive(false);
}

}  // namespace game
