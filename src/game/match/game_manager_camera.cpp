// The cameras the director holds: the main camera with its views of the duel,
// and the effects camera that renders confetti into a texture shown over the HUD.
#include "game/match/game_manager.h"
#include "game/match/character.h"
#include "game/presentation/camera_poses.h"
#include "game/shared/duel_names.h"
#include "game/ui/ui_manager.h"
#include "platform/rendering.h"
#include "platform/trace.h"
#include "platform/tween.h"

namespace game {

void GameManager::FindMainCamera() { mainCamera_ = pc::Camera::Main(world()); }

void GameManager::CreateParticleTexture() {
  pc::Camera* cam = scene_.particleCamera;
  if (!cam) return;
  if (const auto& old = cam->TargetTexture()) old->Release();
  const pc::ScreenInfo& screen = world().screen();
  // No depth buffer: the effects camera draws only confetti, which neither
  // writes nor needs depth, and a window-sized one is 2 MB (twice, with the
  // effect's picture before it).
  particleTexture_ = std::make_shared<pc::RenderTexture>(screen.width, screen.height, 0);
  cam->SetTargetTexture(particleTexture_);
}

void GameManager::ShowParticleTexture() {
  // The HUD's raw image shows the effects camera's texture.
  if (scene_.uiManager && particleTexture_) {
    scene_.uiManager->particleUI.picture = "particleCamera";
    if (pc::RawImage* image = scene_.uiManager->particleImage.Get()) image->SetRenderTexture(particleTexture_);
  }
  if (scene_.confettiPS) scene_.confettiPS->gameObject().SetActive(false);
  if (scene_.particleCamera) scene_.particleCamera->gameObject().SetActive(false);
}

}  // namespace game

// --- Camera views ---

namespace game {

void GameManager::GlideCamera(const CameraShot& shot, float seconds) {
  pc::Camera* cam = mainCamera_;
  if (!cam) return;
  pc::Transform& t = cam->transform();
  pc::KillTweens(&t);
  const pc::Vec3 from = t.Position();
  // Where it looks now, as far off as the new point: the gaze slides across.
  const pc::Vec3 fromLook = from + t.Forward() * pc::Vec3::Distance(from, shot.lookAt);
  pc::TweenValue(world(), 0, 1, seconds, [camera = cam->gameObject().GetRef(), from, fromLook, shot](float k) {
    pc::SceneObject* o = camera.Get();
    if (!o) return;
    o->transform().SetPosition(pc::Vec3::Lerp(from, shot.position, k));
    o->transform().LookAt(pc::Vec3::Lerp(fromLook, shot.lookAt, k));
  }, &t).SetEase(pc::Ease::InOutCubic);
}

pc::Routine GameManager::SwitchCamera(CameraView cameraView, float delay) {
  co_await pc::WaitForSeconds(delay);
  pc::Camera* cam = mainCamera_;
  std::optional<CameraPose> pose = CameraPoseFor(cameraView);
  pc::TraceEvent("camera", [&] { return pc::TraceFields{{"view", CameraViewName(cameraView)}}; });
  if (!cam || !pose) co_return;
  pc::TweenMove(cam->transform(), pose->position, kCameraMoveSeconds);
  pc::Tween turn = pc::TweenRotate(cam->transform(), pose->eulerAngles, kCameraMoveSeconds);
  if (cameraView == CameraView::PLAYER) {
    // The player may tap only once the camera has arrived behind them.
    turn.OnComplete([self = RefAs<GameManager>()] {
      GameManager* gm = self.Get();
      if (!gm) return;
      gm->onPlayerMayTap.Invoke();
      if (Character* p = gm->player()) p->canHit = true;
    });
  }
}

}  // namespace game
