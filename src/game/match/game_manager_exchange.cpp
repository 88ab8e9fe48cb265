// The slap exchange: turns, the slap itself, what a landed slap does, the
// knock-outs, and the hand-over of the turn after every rebuild.
#include <algorithm>
#include <string>

#include "game/combat/ai_manager.h"
#include "game/combat/power_manager.h"
#include "game/match/character.h"
#include "game/match/fighter_rules.h"
#include "game/match/game_manager.h"
#include "game/match/head.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/haptic_manager.h"
#include "game/presentation/slow_motion.h"
#include "game/presentation/smooth_follow2.h"
#include "game/presentation/table.h"
#include "game/progression/level_manager.h"
#include "game/services/ad_manager.h"
#include "game/shared/duel_names.h"
#include "game/shared/numeric.h"
#include "game/ui/continue_popup.h"
#include "game/ui/ui_manager.h"
#include "platform/rendering.h"
#include "platform/trace.h"
#include "platform/tween.h"

namespace game {

namespace {

using HitType = GameManager::HitType;
using HitForce = GameManager::HitForce;
using Clip = game::AudioManager::ClipName;

/// The slap sound of a grade; none for a miss or anything unknown.
std::optional<Clip> SlapClip(HitType t) {
  switch (t) {
    case HitType::PERFECT:
    case HitType::POWER_SLAP:
    case HitType::ONE_SLAP: return Clip::SLAP_PERFECT;
    case HitType::GREAT: return Clip::SLAP_GREAT;
    case HitType::GOOD: return Clip::SLAP_OKAY;
    default: return std::nullopt;
  }
}

void TraceSlap(const char* by, HitType type, HitForce force, int32_t damage, int32_t hp) {
  // A knock-out leaves the fighter at 0, however hard the slap.
  pc::TraceEvent("slap", [&] {
    return pc::TraceFields{{"by", by},
                           {"hitType", HitTypeName(type)},
                           {"hitForce", HitForceName(force)},
                           {"damage", damage},
                           {"hp", std::max(hp, 0)}};
  });
}

}  // namespace

// --- Turns ---

void GameManager::PlayBendAnimation() {
  if (phase_ != Phase::Exchange) SetPhase(Phase::Exchange);
  if (myturn_) {
    if (Character* o = opponent()) o->PlayAnimation(Character::CharacterAnimation::BEND);
    StartCoroutine(SwitchCamera(CameraView::PLAYER, 1));
  } else {
    Character* p = player();
    if (scene_.table && p) scene_.table->SetTablePosition(p->TablePosition());
    StartCoroutine(SwitchCamera(CameraView::OPPONENT, 1));
    if (p) p->PlayAnimation(Character::CharacterAnimation::BEND);
  }
}

void GameManager::Hit(const SlapGrade& slap) {
  if (myturn_) hitType_ = slap.hitType;
  Hit(slap.hitForce, slap.hitSpotDistance, slap.slowMotionOn);
}

void GameManager::Hit(HitForce hitForce, float hitSpotDistance, bool slowMotionOn) {
  if (!myturn_) {
    // The opponent's slap lands with the force of the player's last one.
    if (Character* o = opponent()) o->PlayAnimation(Character::CharacterAnimation::PERFECT_HIT);
    return;
  }
  slowMotionOn_ = slowMotionOn;
  if (Character* p = player()) p->PlayAnimation(Character::CharacterAnimation::PERFECT_HIT);
  StartCoroutine(SwitchCamera(CameraView::FRONT, 0.6f));
  if (Character* o = opponent()) o->hitSpotDistance = hitSpotDistance;
  hitForce_ = hitForce;
}

void GameManager::Miss() {
  hitType_ = HitType::NONE;
  // The miss ends the perfect streak; saved now, or a kill before the next
  // save would hand the streak back.
  playerData_.SetPerfectHitCount(0);
  Save();
  StartCoroutine(SwitchCamera(CameraView::FRONT, 0.6f));
  world().DelayedCall(2, [self = RefAs<GameManager>()] {
    if (GameManager* gm = self.Get()) gm->ResetPlayers(false, false);
  });
}

void GameManager::PlayOpponentHit() {
  if (phase_ != Phase::Exchange) SetPhase(Phase::Exchange);
  StartCoroutine("ProcessOpponent", ProcessOpponent());
}

pc::Routine GameManager::ProcessOpponent() {
  PlayBendAnimation();
  co_await pc::WaitForSeconds(1);
  Hit(HitForce::MEDIUM, 0, false);
}

bool GameManager::PauseOpponentHit() {
  if (!opponentTurnCall_.IsActive()) return false;
  opponentTurnCall_.Kill();
  return true;
}

void GameManager::ResumeOpponentHit() {
  Character* p = player();
  if (p && p->shieldOn) PlayShieldEffect();
  world().DelayedCall(1, [self = RefAs<GameManager>()] {
    if (GameManager* gm = self.Get()) gm->PlayOpponentHit();
  });
}

void GameManager::ResumeOpponentHitWithoutShield() {
  // A helmet that was never earned (video closed early, notice dismissed):
  // the turn goes on as after the reward, only without the shield.
  if (Character* p = player()) p->shieldOn = false;
  ResumeOpponentHit();
}

// --- A hand has touched a head ---

void GameManager::OnHitHead() {
  Character* p = player();
  Character* o = opponent();
  if (!p || !o) return;
  if (myturn_)
    OnPlayerSlapLanded(*p, *o);
  else
    OnOpponentSlapLanded(*p, *o);
}

void GameManager::OnPlayerSlapLanded(Character& p, Character& o) {
  if (pc::Puppet* puppet = o.Puppet()) puppet->SetPinWeight(fighter_rules::PinWeight(hitForce_));
  p.slapped = true;

  const int32_t d = scene_.powerManager->PlayerSlapDamage(hitType_, playerData_.PowerLevel(), o.CurrentHp());
  if (auto clip = SlapClip(hitType_); clip && scene_.audioManager) scene_.audioManager->PlayClip(*clip);
  // Worked in 64 bits: health and damage both come from tuning and the record.
  o.SetCurrentHp(SaturateToInt(int64_t{o.CurrentHp()} - d));
  o.SetHpBeforeDeath(o.CurrentHp());
  TraceSlap("player", hitType_, hitForce_, d, o.CurrentHp());

  const bool knockOut = fighter_rules::IsKnockOut(o.CurrentHp());
  if (!knockOut) {
    world().DelayedCall(1, [self = RefAs<GameManager>()] {
      if (GameManager* gm = self.Get()) gm->ResetPlayers(false, false);
    });
    playerData_.SetPerfectHitCount(0);
  } else {
    KnockOutOpponent(p, o);
  }
  onSlapLanded.Invoke({.byPlayer = true, .hitType = hitType_, .damage = d, .knockOut = knockOut});
  Save();
  RefreshGameProgress(scene_.aiManager->aiHealthLevel());
}

void GameManager::KnockOutOpponent(Character& p, Character& o) {
  o.ThrowNextFrame(hitType_, playerData_.PowerLevel());
  Head* head = o.Head();
  if (head) head->SetFlying(true);
  scene_.uiManager->ShowDistanceReadOut();

  world().DelayedCall(0.25f, [self = RefAs<GameManager>()] {
    GameManager* gm = self.Get();
    if (!gm) return;
    if (gm->scene_.audioManager) gm->scene_.audioManager->PlayEffects(Clip::FLY);
    gm->CheerCrowd();
  });
  world().DelayedCall(0.2f, [self = RefAs<GameManager>(), headRef = head ? head->RefAs<Head>() : pc::Ref<Head>{}] {
    GameManager* gm = self.Get();
    if (!gm) return;
    if (gm->slowMotionOn_ && gm->scene_.slowMotion) gm->scene_.slowMotion->Apply([gm] { gm->SlowMotionEnd(); });
    if (game::SmoothFollow2* follow = gm->scene_.smoothFollow2) {
      // A camera move still under way (the slap's turn to the front view,
      // slowed tenfold in slow motion) would hold the camera back from the chase.
      if (pc::Camera* cam = gm->mainCamera_) pc::KillTweens(&cam->transform());
      follow->SetFollowBehind(true);
      if (Head* h = headRef.Get()) follow->SetTarget(&h->transform());
    }
  });

  o.SetCurrentHp(0);
  o.Kill();
  const Level* level = scene_.levelManager->currentLevel();
  completedLevel_ = level ? level->id : 0;
  CalculateRoundPoints(hitType_, completedLevel_);
  scene_.levelManager->NextLevel(playerData_);
  // The streak looks at the round before this one: result is not yet updated.
  if (fighter_rules::WinStreakGrows(tuning_.winStreak, result_, playerData_.Tutorial())) {
    ++currentWinStreak_;
    pc::TraceEvent("streak", [&] { return pc::TraceFields{{"event", "won"}, {"streak", currentWinStreak_}}; });
  }
  if (playerData_.Tutorial()) playerData_.SetTutorial(false);
  // No save here: the landed slap that called us saves the whole moment once.
  result_ = fighter_rules::WinResult(completedLevel_, scene_.levelManager->LastLevelId());
  // A knock-out in power-hit mode ends it: the record's streak goes back to 0.
  playerData_.SetPerfectHitCount(
      fighter_rules::PerfectHitCountAfterKnockOut(playerData_.PerfectHitCount(), hitType_, p.powerHit));
  p.powerHit = false;
  pc::TraceEvent("ko", [&] {
    return pc::TraceFields{{"who", "opponent"}, {"completedLevel", completedLevel_}, {"result", ResultName(result_)}};
  });
  SetPhase(Phase::RoundWon);
}

void GameManager::OnOpponentSlapLanded(Character& p, Character& o) {
  o.slapped = true;
  if (pc::Puppet* puppet = p.Puppet()) puppet->SetPinWeight(fighter_rules::PinWeight(hitForce_));
  ++o.hitsCount;

  const HitType grade = scene_.aiManager->HitType();
  p.SetHpBeforeDeath(p.CurrentHp());
  const int32_t d = scene_.powerManager->OpponentSlapDamage(grade, scene_.aiManager->aiPowerLevel(), p.shieldOn);
  if (scene_.audioManager) scene_.audioManager->PlayClip(SlapClip(grade).value_or(Clip::SLAP_MISS));
  if (grade != HitType::PERFECT && grade != HitType::GREAT && grade != HitType::GOOD) {
    if (Head* head = p.Head()) head->EnableCollider(false);
    HapticManager::HapticFailure();
  }
  p.SetCurrentHp(SaturateToInt(int64_t{p.CurrentHp()} - d));
  onSlapLanded.Invoke(
      {.byPlayer = false, .hitType = grade, .damage = d, .knockOut = fighter_rules::IsKnockOut(p.CurrentHp())});
  TraceSlap("opponent", grade, hitForce_, d, p.CurrentHp());

  if (!fighter_rules::IsKnockOut(p.CurrentHp())) {
    world().DelayedCall(1, [self = RefAs<GameManager>()] {
      if (GameManager* gm = self.Get()) gm->ResetPlayers(false, false);
    });
  } else {
    p.SetCurrentHp(0);
    p.ThrowNextFrame(hitType_, playerData_.PowerLevel());
    result_ = Result::FAILED;
    p.Kill();
    o.PlayAnimation(Character::CharacterAnimation::WIN);
    world().DelayedCall(0.25f, [self = RefAs<GameManager>()] {
      GameManager* gm = self.Get();
      if (gm && gm->scene_.audioManager) gm->scene_.audioManager->PlayEffects(Clip::FLY);
    });
    world().DelayedCall(2, [self = RefAs<GameManager>()] {
      GameManager* gm = self.Get();
      if (!gm) return;
      if (gm->scene_.audioManager) gm->scene_.audioManager->PlayClip(Clip::PLAYER_KO);
      gm->OpenRoundLost();
    });
    pc::TraceEvent("ko", [&] {
      return pc::TraceFields{{"who", "player"}, {"completedLevel", completedLevel_}, {"result", ResultName(result_)}};
    });
    SetPhase(Phase::RoundLost);
  }
  RefreshGameProgress(scene_.aiManager->aiHealthLevel());
}

// --- After every rebuild ---

void GameManager::HandOverTurn(bool hardReset, bool oneSlapReward) {
  if (myturn_) {
    onOpponentTurnPending.Invoke();
    myturn_ = false;
    opponentTurnCall_.Kill();
    opponentTurnCall_ = world().DelayedCall(OppTurnDelay(), [self = RefAs<GameManager>()] {
      GameManager* gm = self.Get();
      if (!gm) return;
      gm->onOpponentTurnStarts.Invoke();
      gm->PlayOpponentHit();
    });
  } else {
    myturn_ = true;
    if (hardReset || oneSlapReward) {
      onFirstTapAwaited.Invoke(hardReset);
      SetPhase(Phase::WaitingForFirstTap);
    } else {
      PlayBendAnimation();
    }
  }
  RefreshGameProgress(scene_.aiManager->aiHealthLevel());
  StartCoroutine(SwitchCamera(CameraView::FRONT, 0));
}

}  // namespace game

namespace game {

void GameManager::OpenRoundLost() {
  game::UIManager* ui = scene_.uiManager;
  if (continueOffer_ && ui->continuePopup) {
    ui->continuePopup->Show();
    return;
  }
  ui->SwitchScreen(game::UIManager::Screen::LEVEL_COMPLETE_PANEL);
}

float GameManager::OppTurnDelay() const {
  // Tuned remotely through the ad service; its default until that exists.
  if (AdManager* ads = AdManager::Instance()) return ads->OppTurnDelay();
  return 2.0f;
}

}  // namespace game
