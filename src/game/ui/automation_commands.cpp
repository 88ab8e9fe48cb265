#include "game/ui/automation_commands.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/match/character.h"
#include "game/match/game_manager.h"
#include "game/meter/game_panel.h"
#include "game/ui/gdpr_popup.h"
#include "game/ui/ui_manager.h"
#include "platform/ads.h"
#include "platform/automation.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/services.h"
#include "platform/ui_system.h"

namespace game {

namespace {

using pc::automation::CommandCall;
using pc::automation::CommandStatus;

/// A point of the in-match panel that no control covers: the screen's centre.
pc::Vec2 PanelPoint(const pc::World& world) {
  return {static_cast<float>(world.screen().width) * 0.5f, static_cast<float>(world.screen().height) * 0.5f};
}

/// One slap, driven across frames.
struct SlapRun {
  enum class Step { WaitTurn, FirstTapUp, WaitVertical, SecondTapUp, Done } step = Step::WaitTurn;
  bool miss = false;
  pc::Vec2 offset{};
};

GamePanel* Panel(const pc::Ref<UIManager>& ui) {
  UIManager* m = ui.Get();
  return m ? m->FindGamePlayPanel() : nullptr;
}

/// Puts the cross-hair's moving coordinate on the sweet spot (plus the run's
/// offset), or back where it starts for a miss, and presses: the panel grades
/// that tap as a player's.
void AimAndPress(GamePanel& panel, pc::Input& input, pc::Vec2 at, const SlapRun& run, float pc::Vec2::*axis) {
  pc::Vec2 pos = panel.CrossHairPosition();
  pos.*axis = run.miss ? panel.crossHairStartPos().*axis : panel.SweetSpotPosition().*axis + run.offset.*axis;
  panel.SetCrossHairPosition(pos);
  input.PointerDown(at);
}

CommandStatus RunSlap(pc::World& world, const pc::Ref<UIManager>& ui, SlapRun& run) {
  GameManager* gm = GameManager::Instance();
  GamePanel* panel = Panel(ui);
  if (!gm || !panel) return CommandStatus::Failed("slap: no in-match screen");
  pc::Input& input = world.input();
  const pc::Vec2 at = PanelPoint(world);
  switch (run.step) {
    case SlapRun::Step::WaitTurn: {
      if (!panel->gameObject().ActiveInHierarchy() || !gm->MyTurn()) return CommandStatus::Running();
      pc::Dialogs* dialogs = world.services().dialogs;
      if (dialogs && dialogs->IsShowing()) return CommandStatus::Running();
      Character* p = gm->player();
      // A round that waits for its first tap gets it here, through the panel.
      if (panel->tapCount() == 0 && gm->phase() == GameManager::Phase::WaitingForFirstTap && !input.Pointer().pressed) {
        input.PointerDown(at);
        input.PointerUp(at);
        return CommandStatus::Running();
      }
      if (!p || !p->canHit || !panel->ReadyForTap() ||
          panel->crossHairMovement() != GamePanel::CrossHairMovement::HORIZONTAL)
        return CommandStatus::Running();
      AimAndPress(*panel, input, at, run, &pc::Vec2::x);
      run.step = SlapRun::Step::FirstTapUp;
      return CommandStatus::Running();
    }
    case SlapRun::Step::FirstTapUp:
      input.PointerUp(at);
      run.step = SlapRun::Step::WaitVertical;
      return CommandStatus::Running();
    case SlapRun::Step::WaitVertical: {
      if (panel->crossHairMovement() != GamePanel::CrossHairMovement::VERTICAL || !panel->ReadyForTap())
        return CommandStatus::Running();
      AimAndPress(*panel, input, at, run, &pc::Vec2::y);
      run.step = SlapRun::Step::SecondTapUp;
      return CommandStatus::Running();
    }
    case SlapRun::Step::SecondTapUp:
      input.PointerUp(at);
      run.step = SlapRun::Step::Done;
      return CommandStatus::Done();
    case SlapRun::Step::Done: return CommandStatus::Done();
  }
  return CommandStatus::Done();
}

}  // namespace

void RegisterScreenAutomation(pc::World& world, UIManager& ui) {
  pc::Ref<UIManager> uiRef = ui.RefAs<UIManager>();
  auto slap = std::make_shared<SlapRun>();
  pc::automation::RegisterCommand("slap", [&world, uiRef, slap](const CommandCall& call) -> CommandStatus {
    if (call.first) {
      *slap = {};
      if (call.value.is_string() && call.value.get<std::string>() == "miss") {
        slap->miss = true;
      } else if (call.value.is_array() && call.value.size() == 2 && call.value[0].is_number() &&
                 call.value[1].is_number()) {
        slap->offset = {call.value[0].get<float>(), call.value[1].get<float>()};
      } else {
        return CommandStatus::Failed("slap: expected [dx, dy] or \"miss\"");
      }
    }
    return RunSlap(world, uiRef, *slap);
  });

  pc::automation::RegisterCommand("alert", [&world](const CommandCall& call) -> CommandStatus {
    if (!call.value.is_string()) return CommandStatus::Failed("alert: expected \"OK\" or \"dismiss\"");
    const std::string answer = call.value.get<std::string>();
    if (answer != "OK" && answer != "dismiss") return CommandStatus::Failed("alert: expected \"OK\" or \"dismiss\"");
    pc::Dialogs* dialogs = world.services().dialogs;
    if (!dialogs) return CommandStatus::Failed("alert: no dialogs in this run");
    if (!dialogs->IsShowing()) {
      if (call.elapsedSeconds > 5) return CommandStatus::Failed("alert: no alert showed within 5 s");
      return CommandStatus::Running();
    }
    dialogs->Answer(answer);
    return CommandStatus::Done();
  });

  const auto& options = pc::automation::Options();
  if (options.autoplay > 0)
    world.CreateObject("AutoPlayer")
        .AddComponent<AutoPlayerHost>(options.autoplay, options.botSkill,
                                      bot_buttons::PolicyNamed(options.botPolicy).value_or(bot_buttons::Policy::DeclineAll));
}

// --- The bot ---

void AutoPlayer::Tap(pc::Vec2 screen) {
  world_->input().PointerDown(screen);
  released_ = false;
  cooldown_ = 0.15f;
}

bool AutoPlayer::TapNamed(const char* name) {
  pc::Ui* ui = world_->services().ui;
  if (!ui) return false;
  auto at = ui->LocateClickable(name);
  if (!at) return false;
  Tap(*at);
  lastPressed_ = name;
  return true;
}

bool AutoPlayer::PressByPolicy(const std::vector<bot_buttons::Candidate>& candidates) {
  pc::Ui* ui = world_->services().ui;
  if (!ui) return false;
  std::vector<bot_buttons::Candidate> clickable;
  for (const bot_buttons::Candidate& c : candidates)
    if (ui->LocateClickable(c.name)) clickable.push_back(c);
  if (clickable.empty()) return false;
  pc::Random* random = world_->services().random;
  const auto choice = bot_buttons::Choose(policy_, clickable, visit_, [random](int32_t n) {
    return random ? random->RangeInt(0, n) : 0;
  });
  if (!choice) return true;  // only videos it is done with: wait for the way on
  for (const bot_buttons::Candidate& c : clickable)
    if (*choice == c.name && c.kind == bot_buttons::Kind::Video) ++visit_.videoPresses[c.name];
  TapNamed(choice->c_str());
  // A moment to read what the tap brought before the next one.
  cooldown_ = 0.45f;
  return true;
}

bool AutoPlayer::Watch(float dt) {
  pc::automation::BotReport& report = pc::automation::MutableBot();
  if (!report.failure.empty()) return false;
  sinceRoundEnd_ += dt;
  if (sinceRoundEnd_ <= kStuckSeconds) return true;
  GameManager* gm = GameManager::Instance();
  UIManager* ui = gm ? gm->UIManager() : nullptr;
  const auto screen = ui ? ui->CurrentScreen() : std::nullopt;
  report.failure = "the game is stuck: no round end in " + std::to_string(static_cast<int>(kStuckSeconds)) +
                   " s of play (screen " + UIManager::ScreenName(screen) +
                   ", phase " + (gm ? GameManager::PhaseName(gm->phase()) : "none") + ", seed " +
                   std::to_string(pc::automation::Options().seed) + ", after " + std::to_string(seen_) +
                   " round ends)";
  return false;
}

void AutoPlayer::PollEvents(pc::World& world) {
  world_ = &world;
  const float dt = world.time().unscaledDeltaTime;
  if (!Watch(dt)) return;
  pc::Input& input = world.input();
  if (!released_) {
    input.PointerUp(input.Pointer().position);
    released_ = true;
    return;
  }
  if (cooldown_ > 0) {
    cooldown_ -= dt;
    return;
  }
  GameManager* gm = GameManager::Instance();
  UIManager* ui = gm ? gm->UIManager() : nullptr;
  if (!gm || !ui) return;
  if (pc::Dialogs* dialogs = world.services().dialogs; dialogs && dialogs->IsShowing()) {
    // No video for that button: it is not tried again this visit.
    if (!lastPressed_.empty()) visit_.videoFailed[lastPressed_] = true;
    dialogs->Answer("OK");
    cooldown_ = 0.3f;
    return;
  }
  // An ad over the game: watch it, and close it once it may be closed.
  if (pc::Ads* ads = world.services().ads; ads && ads->IsShowing()) {
    if (!TapNamed("AdClose")) TapNamed("AdDebuggerClose");
    return;
  }
  // The consent question: this bot agrees.
  if (ui->gdprPopup && ui->gdprPopup->IsShown()) {
    TapNamed("GDPRSupportButton");
    return;
  }
  const auto screen = ui->CurrentScreen();
  const std::optional<int> screenId = screen ? std::optional<int>(static_cast<int>(*screen)) : std::nullopt;
  if (screenId != lastScreen_) {
    lastScreen_ = screenId;
    visit_ = {};
    lastPressed_.clear();
    if (screen == UIManager::Screen::LEVEL_COMPLETE_PANEL) {
      ++seen_;
      pc::automation::MutableBot().roundEnds = seen_;
      sinceRoundEnd_ = 0;
      if (seen_ >= rounds_) {
        world.RequestQuit();
        return;
      }
      // A look at the outcome before the first press.
      cooldown_ = 1.0f;
      return;
    }
  }
  if (!screen) return;
  // A popup or the round end screen's buttons first: whatever is up over the screen.
  if (*screen != UIManager::Screen::SPLASH_PANEL && PressByPolicy(bot_buttons::Candidates())) return;
  switch (*screen) {
    case UIManager::Screen::SPLASH_PANEL:
    case UIManager::Screen::LEVEL_COMPLETE_PANEL: return;
    case UIManager::Screen::HOME_PANEL: TapNamed("StartButton"); return;
    case UIManager::Screen::GAME_PLAY_PANEL: break;
  }
  GamePanel* panel = ui->FindGamePlayPanel();
  if (!panel) return;
  const pc::Vec2 at = PanelPoint(world);
  // The round's first tap, whoever slaps first: the opponent's turn also waits for it.
  if (panel->tapCount() == 0 && gm->phase() == GameManager::Phase::WaitingForFirstTap) {
    // Before the fight, one upgrade by the policy (a coin button does nothing
    // while the coins do not reach its price).
    if (!upgradeTried_) {
      upgradeTried_ = true;
      if (PressByPolicy(bot_buttons::UpgradeCandidates())) return;
    }
    Tap(at);
    return;
  }
  upgradeTried_ = false;
  Character* p = gm->player();
  if (!gm->MyTurn() || !p || !p->canHit || !panel->ReadyForTap()) {
    aimChosen_ = false;
    return;
  }
  // Where this bot means to stop: a skilled one close to the sweet spot.
  const float spread = (1.0f - std::clamp(skill_, 0.0f, 1.0f)) * 120.0f;
  if (!aimChosen_) {
    pc::Random* random = world.services().random;
    aimOffset_ = random ? random->Range(-spread, spread) : 0;
    aimChosen_ = true;
  }
  const bool vertical = panel->crossHairMovement() == GamePanel::CrossHairMovement::VERTICAL;
  const pc::Vec2 c = panel->CrossHairPosition(), s = panel->SweetSpotPosition();
  const float gap = vertical ? c.y - (s.y + aimOffset_) : c.x - (s.x + aimOffset_);
  // Close enough for one frame's travel of the sweep (the tutorial's sweep
  // has already stopped where it should).
  if (std::fabs(gap) <= 12.0f || (GameManager::PlayerData().Tutorial() && !panel->IsSweeping())) {
    Tap(at);
    aimChosen_ = false;
  }
}

}  // namespace game
