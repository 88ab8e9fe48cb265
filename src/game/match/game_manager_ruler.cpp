// The knock-out throw: its distance counted live while the head flies, and
// the ruler that drops where it lands before the round end screen opens.
#include "game/match/character.h"
#include "game/match/fighter_rules.h"
#include "game/match/game_manager.h"
#include "game/match/head.h"
#include "game/match/ruler.h"
#include "game/presentation/camera_poses.h"
#include "game/presentation/haptic_manager.h"
#include "game/presentation/smooth_follow2.h"
#include "game/presentation/table.h"
#include "game/ui/ui_manager.h"
#include "platform/puppet.h"
#include "platform/rendering.h"
#include "platform/trace.h"
#include "platform/tween.h"

namespace game {

// The point throws are measured from; without a stand it is the world origin.
pc::Vec3 GameManager::StandPosition() const { return scene_.stand ? scene_.stand->Position() : pc::Vec3{}; }

bool GameManager::IsBestHitDistance(int32_t hitDistance) const {
  return fighter_rules::IsBestHitDistance(hitDistance, playerData_.BestHitDistance());
}

void GameManager::Update() { ShowFlyingDistance(); }

// Runs each frame from Update and follows the opponent's head only. Head::Land clears flying half
// a second after touchdown, so the figure still follows a head that rolls on during that time.
void GameManager::ShowFlyingDistance() {
  Character* o = opponent();
  Head* head = o ? o->Head() : nullptr;
  if (!head || !head->flying()) return;
  head->UpdateFlyingDistance(StandPosition());
  scene_.uiManager->SetDistanceReadOut(head->FlyingDistance());
}

// Plays the end of a knock-out: the board falls for 1 s, the measurement stands for 2 s, the
// camera returns in 0.5 s, and after another 0.3 s the round end opens, 3.8 s in all. Without a
// main camera the return is left out.
void GameManager::ShowRuler(pc::Vec3 hitPoint, int32_t distanceThrown) {
  Ruler* ruler = scene_.ruler;
  if (!ruler) {
    // Nothing to show the distance on; the round still ends.
    OpenRoundEnd();
    return;
  }
  // The follow camera lets go of its target first, so that it does not pull against GlideCamera.
  if (scene_.smoothFollow2) scene_.smoothFollow2->SetTarget(nullptr);
  // Decided before the record changes and carried into the callback, since ShowMeasurement
  // overwrites the best distance it is compared with.
  const bool best = IsBestHitDistance(distanceThrown);
  // The board comes down beside the thrown body (where its hips lie), not on
  // it, and the camera moves to hold both while it falls.
  pc::Vec3 body = hitPoint;
  if (Character* o = opponent())
    if (pc::Puppet* puppet = o->Puppet(); puppet && puppet->RootBody()) body = puppet->RootBody()->Position();
  const pc::Vec3 target = RulerSpot(body, -3);
  const CameraShot shot = RulerShot(target, body);
  pc::Transform& rt = ruler->transform();
  // Only the height differs from the target, so the board falls straight down. It starts 100 above
  // wherever it was last left.
  rt.SetPosition({target.x, rt.Position().y + 100, target.z});
  ruler->gameObject().SetActive(true);
  HapticManager::HaptickHeavy();
  GlideCamera(shot, 1);

  // The callbacks run seconds later, so they hold a reference that can turn null rather than a
  // bare pointer, and each checks it.
  auto self = RefAs<GameManager>();
  pc::Sequence seq = pc::MakeSequence(world());
  seq.Append(pc::TweenMove(rt, target, 1).SetEase(pc::Ease::OutSine).OnComplete([self, distanceThrown, best, shot] {
    if (GameManager* gm = self.Get()) gm->ShowMeasurement(distanceThrown, best, shot.lookAt);
  }));
  seq.AppendInterval(2);
  seq.AppendCallback([self] {
    GameManager* gm = self.Get();
    if (gm && gm->scene_.smoothFollow2) gm->scene_.smoothFollow2->SetTarget(nullptr);
  });
  if (pc::Camera* cam = mainCamera_) {
    const float y = result_ == Result::CHAMPIONSHIP ? -1.08f : -8.0f;
    seq.Append(pc::TweenRotate(cam->transform(), {kFrontCameraPose.eulerAngles.x, y, 0}, 0.5f));
    // Join runs the move alongside the rotation, so both finish in the same 0.5 s.
    seq.Join(pc::TweenMove(cam->transform(), kFrontCameraPose.position, 0.5f));
  }
  seq.AppendInterval(0.3f);
  seq.OnComplete([self] {
    if (GameManager* gm = self.Get()) gm->OpenRoundEnd();
  });
}

void GameManager::ShowMeasurement(int32_t distanceThrown, bool best, pc::Vec3 lookAt) {
  Ruler* ruler = scene_.ruler;
  if (!ruler) return;
  pc::Transform& rt = ruler->transform();
  pc::KillTweens(&rt);
  // Sinks 0.5 and rises again, 0.3 s each way, until ResetPlayers kills it.
  pc::TweenLocalMoveY(rt, rt.LocalPosition().y - 0.5f, 0.3f).SetLoops(-1, pc::LoopType::Yoyo);
  if (scene_.smoothFollow2) scene_.smoothFollow2->SetTarget(nullptr);
  if (pc::Camera* cam = mainCamera_) pc::TweenLookAt(cam->transform(), lookAt, 0.3f);
  scene_.uiManager->HideDistanceReadOut();
  // The record is updated before SetMeter reads it, so a throw of 120 over a best of 95 shows 120
  // in both places.
  if (best) {
    playerData_.SetBestHitDistance(distanceThrown);
    Save();
  }
  ruler->SetMeter(distanceThrown, best, playerData_.BestHitDistance());
  pc::TraceEvent("distance", [&] {
    return pc::TraceFields{{"value", distanceThrown}, {"best", playerData_.BestHitDistance()}, {"newBest", best}};
  });
}

// The last step of a knock-out, reached through the sequence or directly when there is no ruler.
// The trophy needs the table, so only other results hide it; ResetPlayers shows it again.
void GameManager::OpenRoundEnd() {
  scene_.uiManager->SwitchScreen(game::UIManager::Screen::LEVEL_COMPLETE_PANEL,
                                 ScreenData{{"completed_level", std::to_string(completedLevel_)}});
  Character* p = player();
  if (result_ == Result::CHAMPIONSHIP) {
    if (scene_.table) scene_.table->EnableTrophy(true);
    if (p) p->PlayAnimation(Character::CharacterAnimation::CHAMPIONSHIP);
  } else {
    if (scene_.table) scene_.table->gameObject().SetActive(false);
    if (p) p->PlayAnimation(Character::CharacterAnimation::WIN);
  }
}

}  // namespace game
