#include "game/ui/portrait_camera.h"

#include "game/match/character.h"
#include "game/match/game_manager.h"
#include "game/match/head.h"

namespace game {

PortraitCamera::PortraitCamera(bool player, pc::RawImage& target)
    : player_(player), target_(target.RefAs<pc::RawImage>()) {}

void PortraitCamera::Awake() {
  texture_ = std::make_shared<pc::RenderTexture>(kTextureSize, kTextureSize);
  auto& camera = gameObject().AddComponent<pc::Camera>();
  camera.SetFieldOfView(48);
  camera.SetNearClipPlane(0.05f);
  camera.SetFarClipPlane(6);
  camera.SetClearFlags(pc::Camera::ClearFlags::SolidColor);
  camera.SetBackgroundColor(player_ ? pc::Color::Hex(0x2E7D32) : pc::Color::Hex(0xB71C1C));
  // Its own fighter alone, lit from the front whatever the arena's light: a
  // hand swinging past or a dark arena never blots out the face.
  camera.SetCullingMask(1u << (player_ ? GameManager::kPlayerLayer : GameManager::kOpponentLayer));
  camera.SetHeadlight(0.9f);
  camera.SetTargetTexture(texture_);
  camera.SetDepth(-10);
  camera_ = camera.RefAs<pc::Camera>();
  if (pc::RawImage* raw = target_.Get()) raw->SetRenderTexture(texture_);
}

void PortraitCamera::LateUpdate() {
  GameManager* gm = GameManager::Instance();
  Character* me = gm ? (player_ ? gm->player() : gm->opponent()) : nullptr;
  Head* head = me ? me->Head() : nullptr;
  pc::RawImage* raw = target_.Get();
  pc::Camera* camera = camera_.Get();
  const bool show = head && !me->fly;
  if (raw && raw->gameObject().ActiveSelf() != show) raw->gameObject().SetActive(show);
  // A portrait barely moves: redraw each one every third frame, the two on
  // different frames, so they cost a sixth of two extra scene renders.
  const bool redraw = show && time().frameCount % 3 == (player_ ? 0 : 1);
  if (camera && camera->Enabled() != redraw) camera->SetEnabled(redraw);
  if (!redraw || !camera) return;

  // The face is on the head's front, its centre a little above the neck bone.
  const float r = head->Capsule() ? head->Capsule()->Radius() : 0.15f;
  const pc::Transform& t = head->transform();
  const pc::Vec3 face = t.Position() + t.Up() * (1.1f * r);
  transform().SetPosition(face + t.Forward() * (3.4f * r) + t.Up() * (0.6f * r));
  transform().LookAt(face, t.Up());
}

}  // namespace game
