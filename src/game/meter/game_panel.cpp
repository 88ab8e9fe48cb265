// The timing meter: the tap handler, the two sweeps, the sweet spot and the
// grading tap.
#include "game/meter/game_panel.h"

#include "game/match/character.h"
#include "game/match/head.h"
#include "game/meter/meter_rules.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/haptic_manager.h"
#include "game/progression/level_manager.h"
#include "game/shared/duel_names.h"
#include "game/ui/ui_manager.h"
#include "game/ui/util.h"
#include "platform/clock.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/services.h"
#include "platform/trace.h"

namespace game {

namespace {

constexpr pc::Color kInfoRed = pc::Color::Hex(0xFF3B30);

void MeterPhase(const char* phase) {
  pc::TraceEvent("meter", [&] { return pc::TraceFields{{"phase", phase}}; });
}

/// A sweep starts: its phase, the seconds of one leg and whether it eases.
void MeterSweep(const char* phase, float legSeconds, bool eased) {
  // The field called speed carries a duration: 1.5 means one and a half seconds per leg, so a
  // larger value is a slower sweep.
  pc::TraceEvent("meter", [&] { return pc::TraceFields{{"phase", phase}, {"speed", legSeconds}, {"eased", eased}}; });
}

}  // namespace

GamePanel::GamePanel() : BaseScreen(static_cast<int>(UIManager::Screen::GAME_PLAY_PANEL)) {}

// Null when the crosshair is gone or has no RectTransform. Callers check for it, so a missing
// widget stops the meter from moving but does not crash it.
pc::RectTransform* GamePanel::CrossHairRect() const {
  CrossHair* c = crossHair.Get();
  return c ? c->GetComponent<pc::RectTransform>() : nullptr;
}

// Prefers the UIManager's own rect as the canvas root and falls back to this panel's rect when
// there is no director, no UIManager or no rect on it.
pc::RectTransform* GamePanel::RootRect() const {
  GameManager* gm = director();
  if (gm && gm->UIManager())
    if (auto* r = gm->UIManager()->GetComponent<pc::RectTransform>()) return r;
  return GetComponent<pc::RectTransform>();
}

// Gives {0, 0} without a main camera or root rect, so a caller cannot tell that failure from a
// point that really lies at the canvas origin.
pc::Vec2 GamePanel::ToCanvas(pc::Vec3 world) const {
  pc::Camera* camera = pc::Camera::Main(this->world());
  pc::RectTransform* root = RootRect();
  if (!camera || !root) return {};
  return pc::Ui::WorldToCanvas(*camera, world, *root);
}

bool GamePanel::Accelerated() const {
  AdManager* ads = AdManager::Instance();
  return ads && ads->Acceleration() != 0;
}

pc::Vec2 GamePanel::CrossHairPosition() const {
  pc::RectTransform* r = CrossHairRect();
  return r ? r->AnchoredPosition() : pc::Vec2{};
}

void GamePanel::SetCrossHairPosition(pc::Vec2 p) {
  if (pc::RectTransform* r = CrossHairRect()) r->SetAnchoredPosition(p);
}

pc::Vec2 GamePanel::SweetSpotPosition() const {
  pc::RectTransform* r = sweatSpot.Get();
  return r ? r->AnchoredPosition() : pc::Vec2{};
}

// Both tests matter: after a miss the crosshair stays up with its sequence killed, and that must
// not count as sweeping.
bool GamePanel::IsSweeping() const {
  CrossHair* c = crossHair.Get();
  return c && c->gameObject().ActiveSelf() && mySequence_.IsActive();
}

// The two modes are opposites. In normal play the tap must come while the sequence runs; in the
// tutorial it must come after the sequence has ended and its callback has put the prompt up. This
// mirrors the tutorial gate in Update.
bool GamePanel::ReadyForTap() const {
  CrossHair* c = crossHair.Get();
  if (!c || !c->gameObject().ActiveSelf()) return false;
  if (!GameManager::PlayerData().Tutorial()) return mySequence_.IsActive();
  // The tutorial's sweep stops on the sweet spot and then asks for the tap.
  pc::Text* tap = tapTxt.Get();
  return !mySequence_.IsActive() && tap && tap->gameObject().ActiveSelf();
}

// --- Screen ---

void GamePanel::Attach(GameManager& gm) {
  BaseScreen::Attach(gm);
  // The listeners keep a Ref and resolve it on each event instead of holding a raw this, so an
  // event raised after the panel has gone does nothing.
  pc::Ref<GamePanel> self = RefAs<GamePanel>();
  gm.onPlayerMayTap.AddListener([self] {
    if (GamePanel* p = self.Get()) p->EnableCrossHair(true);
  });
  gm.onOpponentTurnPending.AddListener([self] {
    if (GamePanel* p = self.Get()) p->OnOpponentTurnPending();
  });
  gm.onOpponentTurnStarts.AddListener([self] {
    if (GamePanel* p = self.Get()) p->OnOpponentTurnStarts();
  });
  gm.onFirstTapAwaited.AddListener([self](bool freshFight) {
    if (GamePanel* p = self.Get()) p->ResetUI(freshFight);
  });
  gm.onSlapLanded.AddListener([self](const GameManager::SlapLanded& slap) {
    if (GamePanel* p = self.Get()) p->OnSlapLanded(slap);
  });
}

// The helmet offer belongs to this gap before the opponent's slap; OnOpponentTurnStarts takes it
// away again once the slap is under way.
void GamePanel::OnOpponentTurnPending() {
  EnableCrossHair(false);
  Util::ShowButton(powerSlapBtn, false);
  Util::ShowButton(shieldBtn, true);
}

void GamePanel::OnOpponentTurnStarts() {
  Util::ShowButton(powerSlapBtn, false);
  Util::ShowButton(shieldBtn, false);
}

void GamePanel::OnSlapLanded(const GameManager::SlapLanded& slap) {
  if (slap.knockOut) {
    // The banner says it all: no compliment or damage number under the throw's distance.
    ShowKnockOut();
    return;
  }
  // Only the opponent's slaps get their compliment here. The player's own was already chosen by
  // GradeSlap, and setting one here would overwrite it.
  if (!slap.byPlayer) ShowCompliment(meter::OpponentCompliment(slap.hitType));
  // Damage below 1 shows no number. byPlayer is passed as the opponent flag because the number
  // flies to the bar of whoever was hit: a slap by the player goes to the opponent's bar.
  if (slap.damage >= 1) ShowPowerRewardCoins(slap.damage, slap.byPlayer);
}

void GamePanel::ShowKnockOut() {
  ShowCompliment("");
  if (pc::Text* dmg = powerRewardCoinsTxt.Get()) {
    // The running fade has to be killed first, or it would go on writing the alpha that the next
    // line sets to 0.
    pc::KillTweens(dmg);
    dmg->SetAlpha(0);
  }
  if (GameManager* gm = director(); gm && gm->AudioManager())
    gm->AudioManager()->PlayEffects(AudioManager::ClipName::SLAP_KO);
  pc::Text* banner = koBannerTxt.Get();
  if (!banner) return;
  // The fade runs on the text and the scaling on its transform, so both targets are killed before
  // the stamp is replayed.
  pc::KillTweens(banner);
  pc::KillTweens(&banner->transform());
  banner->gameObject().SetActive(true);
  banner->SetAlpha(1);
  // The banner lands from 2.2 times its size to normal in 0.35 s. The fade waits 1.6 s and lasts
  // 0.6 s, so the banner is invisible about 2.2 s after the knock-out.
  banner->transform().SetLocalScale({2.2f, 2.2f, 1});
  pc::TweenScale(banner->transform(), 1.0f, 0.35f).SetEase(pc::Ease::OutBack);
  pc::TweenFade(*banner, 0, 0.6f).SetDelay(1.6f);
}

void GamePanel::ClearLastFight() {
  ShowCompliment("");
  if (pc::Text* dmg = powerRewardCoinsTxt.Get()) {
    pc::KillTweens(dmg);
    pc::KillTweens(&dmg->transform());
    dmg->SetAlpha(0);
    // The last number may have been stopped anywhere on its way to a health bar, so it goes back
    // to the place Init recorded.
    dmg->transform().SetLocalPosition(powerRewardCoinsInitPosition_);
  }
  if (pc::Text* banner = koBannerTxt.Get()) {
    pc::KillTweens(banner);
    pc::KillTweens(&banner->transform());
    banner->gameObject().SetActive(false);
  }
  if (GameManager* gm = director(); gm && gm->UIManager()) gm->UIManager()->HideDistanceReadOut();
}

void GamePanel::Init() {
  BaseScreen::Init();
  if (CrossHair* c = crossHair.Get()) {
    // The start position is recorded before the crosshair is hidden and before any sweep moves it;
    // ResetPosition returns to that value.
    c->Init();
    c->gameObject().SetActive(false);
  }
  gameMode_ = GameMode::VARYING_SPOT;
  if (pc::Text* t = powerRewardCoinsTxt.Get()) {
    pc::Vec3 p = t->transform().LocalPosition();
    // Must be read before the first damage number flies, since ShowPowerRewardCoins and
    // ClearLastFight both return the label to this point.
    powerRewardCoinsInitPosition_ = p;
  }
  WireButtons();
}

void GamePanel::Show(const std::optional<ScreenData>& optionalData) {
  BaseScreen::Show(optionalData);
  ShowCompliment("");
  // Zero makes the next accepted tap the first one, which in Update starts the exchange.
  tapCount_ = 0;
  GameManager* gm = director();
  if (gm && gm->UIManager() && !GameManager::PlayerData().PlayerConsent()) gm->UIManager()->gdprBanner.active = true;
  if (pc::Text* t = tapTxt.Get()) t->SetText("TAP TO SLAP");
  // Each visit to the screen gives the video buttons their full allowance again. This comes before
  // RefreshAllUpgrades, which reads the used counts to decide which buttons show.
  for (const UpgradeSlot& slot : upgrades)
    if (pc::Button* button = slot.rewardBtn.Get())
      if (Reward* r = button->GetComponent<Reward>()) r->SetUsedCount(0);
  RefreshAllUpgrades();
  UIManager::ShowCrossPromoPopup();
}

// --- Meter ---

pc::Tween GamePanel::Leg(bool vertical, float to, float seconds, bool eased) {
  pc::RectTransform* rect = CrossHairRect();
  // The tween's two lambdas hold a Ref and resolve it at every call, so a crosshair destroyed in
  // mid-sweep reads as 0 and ignores writes.
  pc::Ref<pc::RectTransform> ref = rect ? rect->RefAs<pc::RectTransform>() : pc::Ref<pc::RectTransform>{};
  pc::Tween t = pc::TweenTo(
      world(),
      [ref, vertical]() -> float {
        pc::RectTransform* r = ref.Get();
        if (!r) return 0;
        return vertical ? r->AnchoredPosition().y : r->AnchoredPosition().x;
      },
      [ref, vertical](float v) {
        pc::RectTransform* r = ref.Get();
        if (!r) return;
        // The whole position is read back and only one axis changed. That is how the vertical
        // sweep keeps the x at which the first tap stopped the crosshair.
        pc::Vec2 p = r->AnchoredPosition();
        (vertical ? p.y : p.x) = v;
        r->SetAnchoredPosition(p);
      },
      to, seconds, rect);
  // A plain sweep moves at an even pace; the eased one lingers at the ends.
  t.SetEase(eased ? pc::Ease::InOutCubic : pc::Ease::Linear);
  return t;
}

void GamePanel::EnableCrossHair(bool enable) {
  // Hiding is complete in itself: prompt, sequence, crosshair and marker all go, and nothing below
  // runs. GradeSlap ends with it after a hit, and OnOpponentTurnPending uses it when the turn
  // passes.
  if (!enable) {
    EnableTapTxt(false, false, false);
    mySequence_.Kill();
    if (CrossHair* c = crossHair.Get()) c->gameObject().SetActive(false);
    if (pc::RectTransform* s = sweatSpot.Get()) s->gameObject().SetActive(false);
    MeterPhase("hidden");
    return;
  }
  GameManager* gm = director();
  Character* player = gm ? gm->player() : nullptr;
  Character* opponent = gm ? gm->opponent() : nullptr;
  // The boost is offered only while it is not already on.
  if (player && !player->powerSlapOn) Util::ShowButton(powerSlapBtn, true);
  if (pc::Text* t = tapTxt.Get()) t->SetText("TAP");

  const PlayerData& record = GameManager::PlayerData();
  const bool accelerated = Accelerated();
  // The thresholds and the speed are reloaded for every meter. GradeSlap overwrites
  // perfectHitDistance_ with an adjusted value, and without this reload the adjustment would carry
  // over into the next slap.
  crossHairSpeed_ = meter::CrossHairSpeed(record.StageId(), accelerated);
  mediumHitDistance_ = meter::kMediumHitDistance;
  perfectHitDistance_ = meter::kPerfectHitDistance;
  goodHitDistance_ = meter::kGoodHitDistance;

  CrossHair* c = crossHair.Get();
  pc::RectTransform* rect = CrossHairRect();
  if (!c || !rect) return;
  // Also clears the label, so a "MISS!" from the last attempt does not show on the new sweep.
  c->ResetPosition();
  // Update reads this to choose what a tap does, so each new meter has to begin at the horizontal
  // stage.
  crossHairMovement_ = CrossHairMovement::HORIZONTAL;
  pc::KillTweens(rect);
  pc::KillTweens(&c->transform());
  c->gameObject().SetActive(true);
  // The old sequence is killed before the member is replaced; otherwise two sweeps could write the
  // same position.
  mySequence_.Kill();
  mySequence_ = pc::MakeSequence(world());

  Head* head = opponent ? opponent->Head() : nullptr;
  // Without an opponent or head the meter is laid out around the world origin instead of being
  // skipped.
  const pc::Vec3 h = head ? head->transform().Position() : pc::Vec3{};
  // The sweep line runs 1.4 units above the head's position, from 1.5 units on one side to 1.5 on
  // the other. For a head at x = 0, y = 2 it goes from x = -1.5 to x = 1.5 at y = 3.4, projected
  // to the canvas.
  crossHairStartPos_ = ToCanvas({h.x - 1.5f, h.y + 1.4f, h.z});
  rect->SetAnchoredPosition(crossHairStartPos_);
  const pc::Vec2 end = ToCanvas({h.x + 1.5f, h.y + 1.4f, h.z});

  pc::Vec3 s = head ? head->HitSpot() : h;
  pc::Vec2 spot;
  if (gameMode_ == GameMode::FIXED_SPOT) {
    spot = ToCanvas(s);
  } else {
    // Radius used when the head has no capsule to measure.
    float radius = 0.05f;
    if (head && head->Capsule()) radius = head->Capsule()->Radius();
    const float range = meter::SweetSpotRange(record.StageId(), radius);
    pc::Random* random = services().random;
    // Height and depth are drawn separately, each between -range and range, with height first. A
    // range of 0.1 can thus move the spot by up to 0.1 along either axis. Without a random service
    // the spot stays on HitSpot.
    const float up = random ? random->Range(-range, range) : 0;
    s = s + pc::Vec3::Up() * up;
    const float forward = random ? random->Range(-range, range) : 0;
    s = s + pc::Vec3::Forward() * forward;
    spot = ToCanvas(s);
  }
  // Despite the Vec3 these are canvas units with z unused. The tutorial's vertical leg takes its y
  // from here.
  perfectHitSpot_ = {spot.x, spot.y, 0};

  pc::Ref<GamePanel> self = RefAs<GamePanel>();
  // The tutorial runs one leg that stops level with the sweet spot, in half the usual leg time: a
  // speed of 1.5 gives 0.75 s. The prompt appears only when the leg is done, and Update ignores
  // taps until then.
  if (record.Tutorial()) {
    crossHairEndPos_ = spot;
    mySequence_.Append(Leg(false, spot.x, crossHairSpeed_ * 0.5f, accelerated));
    mySequence_.AppendCallback([self] {
      if (GamePanel* p = self.Get()) p->EnableTapTxt(true, false, true);
    });
  } else {
    EnableTapTxt(true, false, false);
    crossHairEndPos_ = end;
    mySequence_.Append(Leg(false, end.x, crossHairSpeed_, accelerated));
    mySequence_.Append(Leg(false, crossHairStartPos_.x, crossHairSpeed_, accelerated));
    // One pass goes out and back, so it ends where it began, and the reversed pass joins on
    // without a jump. It repeats until a tap or EnableCrossHair kills the sequence.
    mySequence_.SetLoops(-1, pc::LoopType::Yoyo);
  }

  if (pc::RectTransform* marker = sweatSpot.Get()) {
    pc::Transform* pulse = marker->transform().Find("CrossHair");
    // The last meter's endless pulse is stopped and its scale reset, so the new one starts from
    // normal size and pulses do not pile up.
    if (pulse) {
      pc::KillTweens(pulse);
      pulse->SetLocalScale({1, 1, 1});
    }
    marker->SetAnchoredPosition(spot);
    marker->gameObject().SetActive(true);
    if (pulse) pc::TweenScale(*pulse, 2.0f, 0.8f).SetEase(pc::Ease::OutSine).SetLoops(-1, pc::LoopType::Yoyo);
  }
  MeterSweep("horizontal", crossHairSpeed_, accelerated);
}

// Leaves the crosshair visible where it stopped, so the label can be read; the next
// EnableCrossHair call hides or resets it.
void GamePanel::StopCrossHair() {
  mySequence_.Kill();
  if (CrossHair* c = crossHair.Get()) c->SetInfo("MISS!", kInfoRed);
}

void GamePanel::EnableTapTxt(bool enable, bool showBackground, bool tutorial) {
  if (pc::Text* t = tapTxt.Get()) t->gameObject().SetActive(enable);
  pc::Image* bg = smallTapBg.Get();
  if (!bg) return;
  // showBackground works in reverse for this image: true hides it. ResetUI passes true for the
  // opening prompt and gets the text without it, while the meter passes false and shows both.
  bg->gameObject().SetActive(enable && !showBackground);
  if (!enable) {
    // Ends the tutorial's endless pulse, which would otherwise keep scaling the image into its
    // next use.
    pc::KillTweens(&bg->transform());
    bg->transform().SetLocalScale({1, 1, 1});
  }
  if (tutorial) pc::TweenScale(bg->transform(), 1.3f, 0.2f).SetLoops(-1, pc::LoopType::Yoyo);
}

// The flag is the director's freshFight: true offers the upgrades before the first tap, false
// hides them along with the cross promotion.
void GamePanel::ResetUI(bool enablePowerUp) {
  ClearLastFight();
  EnablePowerUp(enablePowerUp);
  tapCount_ = 0;
  if (pc::Text* t = tapTxt.Get()) t->SetText("TAP TO SLAP");
  EnableTapTxt(true, true, false);
  Util::ShowButton(powerSlapBtn, true);
  Util::ShowButton(shieldBtn, false);
  if (!enablePowerUp) UIManager::SetCrossPoromoVisible(false);
}

// An empty string clears the line. The old fade is killed first, since it would otherwise dim the
// new text, which has its own 1.5 s to vanish.
void GamePanel::ShowCompliment(const std::string& compliment) {
  pc::Text* t = complimentTxt.Get();
  if (!t) return;
  pc::KillTweens(t);
  t->SetAlpha(1);
  t->SetText(compliment);
  pc::TweenFade(*t, 0, 1.5f);
}

void GamePanel::OnClickHit() {
  if (GameManager* gm = director()) gm->Hit(GameManager::HitForce::MEDIUM, 0, false);
}

// --- Taps ---

void GamePanel::Update() {
  GameManager* gm = director();
  if (world().input().PointerWentDown() && gm) {
    UIManager* ui = gm->UIManager();
    pc::SceneObject* over = ui ? ui->GetObjectOverUIElement() : nullptr;
    // The panel itself counts as open space, as does having nothing under the pointer. Any other
    // element keeps its tap, so pressing an upgrade button does not also slap.
    const bool onControl = over && over->Name() != "GamePanel";
    const PlayerData& record = GameManager::PlayerData();
    pc::Text* tap = tapTxt.Get();
    const bool promptShown = tap && tap->gameObject().ActiveSelf();
    // Runs even for taps that the tutorial gate below rejects: touching open space is enough to
    // dismiss the promotion.
    if (!onControl) {
      UIManager::HideCrossPromoPopup();
      UIManager::SetCrossPoromoVisible(false);
      if (ui) ui->gdprBanner.active = !record.PlayerConsent();
    }
    // In the tutorial a tap counts only while the prompt is up, so the player cannot stop the
    // crosshair before it reaches the sweet spot.
    if (!onControl && !(record.Tutorial() && !promptShown)) {
      ++tapCount_;
      Util::ShowButton(powerSlapBtn, false);
      // The first tap after Show or ResetUI starts the exchange: the upgrades go away, and either
      // the player's bend or the opponent's slap is played, depending on whose turn it is.
      if (tapCount_ == 1) {
        HapticManager::HaptickHeavy();
        if (tap) tap->SetText("");
        Util::ShowButton(shieldBtn, false);
        EnablePowerUp(false);
        if (gm->MyTurn())
          gm->PlayBendAnimation();
        else
          gm->PlayOpponentHit();
      }
      EnableTapTxt(false, false, false);
      Character* p = gm->player();
      Character* o = gm->opponent();
      // canHit goes false as soon as a slap is graded, so further taps cannot grade it twice. Taps
      // on the opponent's turn or after a knock-out stop here too.
      if (p && o && p->canHit && gm->MyTurn() && p->IsAlive() && o->IsAlive()) {
        // The first meter tap fixes x and starts the vertical sweep; the second fixes y and grades
        // the slap.
        if (crossHairMovement_ == CrossHairMovement::HORIZONTAL) {
          StartVerticalSweep();
          crossHairMovement_ = CrossHairMovement::VERTICAL;
          HapticManager::HaptickHeavy();
        } else {
          GradeSlap();
          HapticManager::HaptickHeavy();
        }
      }
    }
  }
}

void GamePanel::StartVerticalSweep() {
  mySequence_.Kill();
  mySequence_ = pc::MakeSequence(world());
  // The height of the horizontal line, to which the second leg returns.
  const float y0 = CrossHairPosition().y;
  const bool accelerated = Accelerated();
  pc::Ref<GamePanel> self = RefAs<GamePanel>();
  if (GameManager::PlayerData().Tutorial()) {
    mySequence_.Append(Leg(true, perfectHitSpot_.y, crossHairSpeed_ * 0.5f, accelerated));
    mySequence_.AppendCallback([self] {
      if (GamePanel* p = self.Get()) p->EnableTapTxt(true, false, true);
    });
  } else {
    GameManager* gm = director();
    Character* o = gm ? gm->opponent() : nullptr;
    Head* head = o ? o->Head() : nullptr;
    const pc::Vec3 h = head ? head->transform().Position() : pc::Vec3{};
    const float low = ToCanvas({h.x, h.y - 1.2f, h.z}).y;
    mySequence_.Append(Leg(true, low, crossHairSpeed_, accelerated));
    mySequence_.Append(Leg(true, y0, crossHairSpeed_, accelerated));
    mySequence_.SetLoops(-1, pc::LoopType::Yoyo);
  }
  MeterSweep("vertical", crossHairSpeed_, accelerated);
}

void GamePanel::GradeSlap() {
  GameManager* gm = director();
  Character* p = gm ? gm->player() : nullptr;
  if (!p) return;
  // Cleared before anything else, on a miss as on a hit, so one meter gives one slap.
  p->canHit = false;
  ++p->attempts;

  bool onHead = false;
  pc::Camera* camera = pc::Camera::Main(world());
  pc::Physics* physics = services().physics;
  pc::RectTransform* rect = CrossHairRect();
  if (camera && physics && rect) {
    // What counts as a hit is decided in the scene, not on the canvas: a ray goes through the
    // crosshair's screen position and must meet a collider tagged "Head". A missing camera,
    // physics service or rect counts as a miss.
    const pc::Vec2 screen = rect->ScreenPosition();
    const auto hit = physics->Raycast(camera->ScreenPointToRay({screen.x, screen.y, 0}));
    onHead = hit && hit->collider && hit->collider->gameObject().CompareTag("Head");
  }
  ++p->hitsCount;
  const PlayerData& record = GameManager::PlayerData();

  // A miss is settled without measuring a distance, so the trace writes -1 for d.
  if (!onHead) {
    StopCrossHair();
    pc::TraceEvent("grade", [&] {
      return pc::TraceFields{{"hitType", "NONE"}, {"hitForce", "LOW"}, {"d", -1}, {"slowMotion", false}};
    });
    gm->Miss();
    MeterPhase("missed");
    return;
  }

  // The sweep is stopped before the distance is measured, and the crosshair stays where the player
  // tapped.
  mySequence_.Kill();
  // The tutorial's slap gets the power slap, set here because GradeHit reads the flag below.
  if (record.Tutorial()) p->powerSlapOn = true;
  const float d = meter::HitDistance(gameMode_ == GameMode::FIXED_SPOT, SweetSpotPosition(), CrossHairPosition());
  const LevelManager* levels = gm->LevelManager();
  const Level* level = levels ? levels->currentLevel() : nullptr;
  // Adjusts the value that EnableCrossHair loaded, using the stage, whether this is the last
  // level, and the attempt count, which already includes this slap.
  perfectHitDistance_ =
      meter::PerfectHitDistance(perfectHitDistance_, record.StageId(), level && level->id == levels->LastLevelId(), p->attempts);

  const meter::Grade grade =
      meter::GradeHit(d, perfectHitDistance_, goodHitDistance_,
                      {.powerHit = p->powerHit, .oneSlap = p->oneSlap, .powerSlapOn = p->powerSlapOn,
                       .hitsCount = p->hitsCount},
                      normalCompliments.empty() ? std::string("OKAY!") : normalCompliments.front());
  if (!grade.info.empty())
    if (CrossHair* c = crossHair.Get()) c->SetInfo(grade.info, kInfoRed);
  ShowCompliment(grade.compliment);
  pc::TraceEvent("grade", [&] {
    return pc::TraceFields{{"hitType", HitTypeName(grade.slap.hitType)},
                           {"hitForce", HitForceName(grade.slap.hitForce)},
                           {"d", d},
                           {"slowMotion", grade.slap.slowMotionOn}};
  });
  // The graded slap goes to the director before the meter is hidden, which also clears the
  // sweet-spot marker used for the distance above.
  gm->Hit(grade.slap);
  EnableCrossHair(false);
}

}  // namespace game
