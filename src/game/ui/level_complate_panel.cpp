// The round end screen: the outcome, the loss and its second chance, and the
// main button.
#include "game/ui/level_complate_panel.h"

#include <charconv>
#include <string>

#include "game/match/game_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/haptic_manager.h"
#include "game/progression/game_mode.h"
#include "game/progression/level_manager.h"
#include "game/progression/round_end_rules.h"
#include "game/shared/duel_names.h"
#include "game/ui/coin_payout.h"
#include "game/ui/coins_reward_popup.h"
#include "game/ui/gift_panel.h"
#include "game/ui/reward_request.h"
#include "game/ui/summary_popup.h"
#include "game/ui/ui_manager.h"
#include "game/ui/util.h"
#include "game/ui/win_streak.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "platform/tween.h"

namespace game {

namespace {

using Result = GameManager::Result;
using Mode = GameManager::Mode;

/// The label that is the first child of `group`'s child `name`.
pc::Text* RowLabel(const pc::Ref<pc::RectTransform>& group, const char* name) {
  // A missing group, a missing row or a row without children gives null, so callers can skip that
  // row.
  pc::RectTransform* g = group.Get();
  pc::Transform* row = g ? g->transform().Find(name) : nullptr;
  if (!row || row->ChildCount() == 0) return nullptr;
  return row->Child(0)->object().GetComponent<pc::Text>();
}

/// "completed_level" as a level id; -1 when absent or not a whole number.
int32_t CompletedLevelOf(const std::optional<ScreenData>& data) {
  if (!data) return -1;
  auto it = data->find("completed_level");
  if (it == data->end()) return -1;
  int32_t v = -1;
  const std::string& s = it->second;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Both checks are needed: from_chars accepts the leading digits of "12a" and stops at the
  // letter, so only the end test turns it into -1. "12" passes as 12, and an empty string fails
  // with an error code.
  return ec == std::errc{} && end == s.data() + s.size() ? v : -1;
}

/// The headline stamps itself on: big first, then settling.
void Stamp(pc::Text* label) {
  if (!label) return;
  // A stamp still running from an earlier showing would fight the new starting scale.
  pc::KillTweens(&label->transform());
  label->transform().SetLocalScale({1.7f, 1.7f, 1});
  pc::TweenScale(label->transform(), 1.0f, 0.45f).SetEase(pc::Ease::OutBack);
}

}  // namespace

LevelComplatePanel::LevelComplatePanel() : BaseScreen(static_cast<int>(UIManager::Screen::LEVEL_COMPLETE_PANEL)) {}

// Connects the screen to the popups and the streak track. The popups are looked up once, here, so
// they must already be set on the UI manager; one that is null gets no listener. Each listener
// holds a reference and does nothing once the panel is gone.
void LevelComplatePanel::Attach(GameManager& gm) {
  BaseScreen::Attach(gm);
  pc::Ref<LevelComplatePanel> self = RefAs<LevelComplatePanel>();
  if (UIManager* ui = gm.UIManager()) {
    if (SummaryPopup* summary = ui->summaryPopup)
      summary->onClosePopupEvent.AddListener([self] {
        if (LevelComplatePanel* p = self.Get()) p->OnSummaryPopupClose();
      });
    if (CoinsRewardPopup* coins = ui->coinsRewardPopup)
      coins->onClosePopupEvent.AddListener([self] {
        if (LevelComplatePanel* p = self.Get()) p->OnCoinsRewardPopupClose();
      });
  }
  if (WinStreak* streak = winStreak.Get()) {
    streak->SetDirector(gm);
    streak->onWinStreakGiftCompleteEvent.AddListener([self](GiftBox& box) {
      if (LevelComplatePanel* p = self.Get()) p->OnWinStreakGiftComplete(box);
    });
  }
}

void LevelComplatePanel::Init() {
  BaseScreen::Init();
  // Remembers the background's designed opacity, which Show puts back at each opening.
  if (pc::Image* bg = background.Get()) backgroundAlpha_ = bg->GetColor().a;
  if (GiftPanel* gift = giftPanel.Get()) gift->Init();
  if (WinStreak* streak = winStreak.Get()) streak->Init();
  WireButtons();
}

// Reads the caption from the button's "Text" child, the same label PresentOutcome writes. A
// missing button, child or text component gives an empty string.
std::string LevelComplatePanel::MainButtonLabel() const {
  pc::Button* b = retryBtn.Get();
  pc::Transform* t = b ? b->transform().Find("Text") : nullptr;
  auto* label = t ? t->object().GetComponent<pc::Text>() : nullptr;
  return label ? label->GetText() : std::string{};
}

void LevelComplatePanel::Show(const std::optional<ScreenData>& optionalData) {
  GameManager* gm = director();
  // Everything a previous round may have left up is hidden first, so PresentOutcome only has to
  // reveal what this result needs.
  if (WinStreak* streak = winStreak.Get()) streak->Hide();
  Util::Show(koLoser, false);
  Util::Show(oneSlap, false);
  Util::Show(champWinner, false);
  Util::Show(koWinner, false);
  Util::Show(retryBtn, false);
  Util::Show(noThanksBtn, false);
  Util::Show(resultTxt, false);
  Util::Show(championTxt, false);
  if (pc::Image* bg = background.Get()) {
    // A fade still running on the background would overwrite the opacity restored below.
    pc::KillTweens(bg);
    pc::Color c = bg->GetColor();
    c.a = backgroundAlpha_;
    bg->SetColor(c);
  }
  if (gm && gm->UIManager()) {
    gm->UIManager()->EnableProgress(false);
    // The ruler has shown the throw; the read-out would sit over the gift.
    gm->UIManager()->HideDistanceReadOut();
  }

  BaseScreen::Show(optionalData);
  if (GiftPanel* gift = giftPanel.Get()) gift->Hide(false);
  GameManager::SetGameCount(GameManager::gameCount() + 1);

  // Level and points are reset at each opening, so without screen data the level is -1 and both
  // counters run to 0 instead of repeating the last round's values.
  completedLevel = CompletedLevelOf(optionalData);
  roundVictoryPoints = 0;
  roundBonusPoints = 0;
  // PresentOutcome uses the director unchecked, so the screen must stop here without one.
  if (!gm) return;
  if (optionalData) {
    roundVictoryPoints = gm->RoundVictoryPoints(completedLevel);
    roundBonusPoints = gm->RoundBonusPoints(completedLevel);
  }
  gm->SetPhase(GameManager::Phase::RoundEnd);
  PresentOutcome();
}

// Turns the result and the game mode into what the player sees. The headline and main button text
// are set for wins and losses alike. A loss then goes to ShowLoss and ends there; a win fills the
// point rows and continues by the mode's rules, towards the main button, the coins popup or the
// gift step.
void LevelComplatePanel::PresentOutcome() {
  GameManager* gm = director();
  const Result result = gm->result();
  const Mode mode = GameManager::GameMode();
  const round_end_rules::Presentation view = round_end_rules::PresentationOf(result, mode);
  if (pc::Text* t = koTxt.Get()) t->SetText(view.headline);
  Stamp(koTxt.Get());
  Util::Show(championTxt, view.champion);
  if (view.champion) Stamp(championTxt.Get());
  if (pc::Button* b = retryBtn.Get())
    if (pc::Transform* t = b->transform().Find("Text"))
      if (auto* label = t->object().GetComponent<pc::Text>()) label->SetText(view.mainButton);
  pc::TraceEvent("popup", [&] {
    return pc::TraceFields{{"name", "round_end"}, {"event", "open"}, {"result", ResultName(result)},
                           {"label", view.mainButton}, {"completedLevel", completedLevel}};
  });

  AudioManager* audio = gm->AudioManager();
  if (!view.won) {
    HapticManager::HapticFailure();
    ShowLoss();
    return;
  }
  gm->PlayConfetti();
  HapticManager::HapticSuccess();
  if (audio) {
    audio->PlayEffects(AudioManager::ClipName::POWERUP);
    if (view.champion) audio->PlayBg(AudioManager::ClipName::CHEER);
  }
  // Both rows are filled while their group may still be hidden, as Show left it; filling them
  // doesn't reveal them.
  if (pc::Text* v = RowLabel(koWinner, "VictoryCoins")) Util::RunningRumber(0, roundVictoryPoints, 1, *v, "00", "{0}", true);
  // A plain win's pattern is "{00}": index 0 as well, the number alone.
  if (pc::Text* b = RowLabel(koWinner, "KOBonusCoins"))
    Util::RunningRumber(0, roundBonusPoints, 1, *b, "00", view.champWinner ? "{0}" : "{00}", true);
  if (pc::Text* type = RowLabel(koWinner, "BonusTypeBg")) {
    const std::string bonusType = GameManager::BonusType(roundBonusPoints);
    type->SetText(bonusType);
    // An empty pill would read as a missing word.
    if (pc::Transform* pill = type->transform().Parent()) pill->object().SetActive(!bonusType.empty());
  }
  if (pc::RectTransform* w = koWinner.Get())
    if (pc::Transform* ko = w->transform().Find("KOTxt")) ko->object().SetActive(!view.champWinner);
  Util::Show(champWinner, view.champWinner);

  const GameModeRules rules = RulesOf(mode);
  // Such a round shows its points and the main button straight away, then returns before the coins
  // popup and the gift step. Other winning results in the same mode go on to the gift step without
  // the popup.
  if (!rules.paysRoundsAtOnce && result == Result::SUCCESS) {
    // The round's points wait for the championship's summary.
    Util::Show(koWinner, true);
    Util::Show(retryBtn, true);
    gm->Save();
    return;
  }
  if (rules.paysRoundsAtOnce) {
    // The main button stays hidden here; closing this popup brings it up through
    // OnCoinsRewardPopupClose.
    if (CoinsRewardPopup* coins = gm->UIManager()->coinsRewardPopup) coins->Show(roundVictoryPoints, roundBonusPoints);
    if (rules.showsWinStreak) ShowStreakTrack(GameManager::CurrentWinStreak());
  }
  GiftStep();
}

void LevelComplatePanel::ShowStreakTrack(int32_t streakNow) {
  if (WinStreak* streak = winStreak.Get()) {
    streak->Show();
    streak->UpdateSlider(static_cast<float>(streakNow));
  }
}

// Offers the second chance after a loss. Only the offer shows at first; its decline button comes
// later, and the main button waits for OnClickOneSlapNoThanks.
void LevelComplatePanel::ShowLoss() {
  GameManager* gm = director();
  const LevelManager* levels = gm->LevelManager();
  const Level* level = levels ? levels->currentLevel() : nullptr;
  // Kept for the decline and next-round handlers, which compare it with the last level's id. It is
  // 0 when there is no current level.
  failedLevel = level ? level->id : 0;
  // The streak is still unbroken at this point: it goes to 0 only when the offer is declined.
  if (RulesOf(GameManager::GameMode()).showsWinStreak) ShowStreakTrack(GameManager::CurrentWinStreak());
  Util::Show(oneSlap, true);
  if (pc::Button* video = oneSlapRewardBtn.Get()) {
    Util::Scale(video->gameObject(), 1.1f, 0.3f, -1, pc::LoopType::Yoyo);
    video->gameObject().SetActive(true);
  }
  Util::Show(noThanksBtn, false);
  Util::Show(resultTxt, true);
  Stamp(resultTxt.Get());
  // The condition passed along looks at the screen as it is when asked, not as it is now. It needs
  // the panel to exist and be active, with the offer still up.
  ShowAfterDeclineDelay(world(), noThanksBtn, [self = RefAs<LevelComplatePanel>()] {
    // Still on the offer: a video watched in the meantime has moved on.
    LevelComplatePanel* p = self.Get();
    return p && p->gameObject().ActiveSelf() && p->oneSlap.Get() && p->oneSlap.Get()->gameObject().ActiveSelf();
  });
  // The retry waits until the second chance is declined.
  gm->Save();
}

void LevelComplatePanel::OnClickOneSlapReward() { RequestVideo(AdManager::RewardType::ONE_SLAP_REWARD); }

// Gives up the second chance: the streak is lost, the offer makes way for the main button, and the
// rules choose one of three follow-ups. All three reset the level.
void LevelComplatePanel::OnClickOneSlapNoThanks() {
  HapticManager::HaptickHeavy();
  GameManager* gm = director();
  if (!gm) return;
  // Must come before the level follow-ups below, so that the loss of the streak holds whichever
  // one is chosen.
  GameManager::SetCurrentWinStreak(0);
  pc::TraceEvent("streak", [&] { return pc::TraceFields{{"event", "reset"}, {"streak", 0}}; });
  if (RulesOf(GameManager::GameMode()).showsWinStreak) ShowStreakTrack(0);
  Util::Show(oneSlap, false);
  Util::Show(noThanksBtn, false);
  Util::Show(retryBtn, true);

  const LevelManager* levels = gm->LevelManager();
  // Relies on ShowLoss having recorded the failed level. With a last level id of 10, a loss on 10
  // gives true and a loss on 9 false; without a level manager it is false.
  const bool lastLevel = levels && failedLevel == levels->LastLevelId();
  switch (round_end_rules::AfterOneSlapDeclined(lastLevel, GameManager::SlapRework())) {
    case round_end_rules::Declined::LostChampionship:
      if (RulesOf(GameManager::GameMode()).showsSummary)
        if (SummaryPopup* summary = gm->UIManager()->summaryPopup) summary->Show();
      Util::Show(oneSlapRewardBtn, false);
      gm->ResetLevel();
      break;
    case round_end_rules::Declined::ConsolationCoins: {
      Util::Show(koLoser, true);
      // One amount feeds both the counter and the payout, so the number shown is the number paid.
      const int32_t coins = gm->RoundLoserPoints(failedLevel);
      if (pc::Text* t = failedCoinsTxt.Get()) Util::RunningRumber(0, coins, 0.5f, *t, "+000", "{0}", true);
      AddCoins(coins);
      gm->ResetLevel();
      break;
    }
    case round_end_rules::Declined::RetryAtOnce:
      gm->ResetLevel();
      // Goes on as if the main button had been pressed, which also hides the button shown a few
      // lines above.
      OnClickNextRound();
      break;
  }
}

void LevelComplatePanel::AddCoins(int32_t coins) {
  HapticManager::HaptickHeavy();
  GameManager* gm = director();
  if (!gm) return;
  // Logged before PayCoins so that the balance in the line is the one before this payout.
  pc::Log("startCoins: " + std::to_string(GameManager::PlayerData().Coins()) + ", coins: " + std::to_string(coins));
  PayCoins(*gm, coins, koLoser.Get(), "consolation");
}

// Leaves the round end screen. The rules decide on an interstitial and on whether a new
// championship starts; otherwise the game screen returns and the players are reset.
void LevelComplatePanel::OnClickNextRound() {
  GameManager* gm = director();
  if (!gm) return;
  // Hidden first, so a second tap cannot start the next round twice.
  Util::Show(retryBtn, false);
  const Result r = gm->result();
  const LevelManager* levels = gm->LevelManager();
  // The result has to be tested too: ShowLoss alone sets failedLevel here, so after a later win it
  // still names the level of an older loss.
  const bool failedLast = r == Result::FAILED && levels && failedLevel == levels->LastLevelId();
  const round_end_rules::NextStep step = round_end_rules::NextRoundStep(r, GameManager::GameMode(), failedLast);
  pc::TraceEvent("popup", [&] {
    return pc::TraceFields{{"name", "round_end"}, {"event", "close"}, {"interstitial", step.interstitial},
                           {"nextChampionship", step.nextChampionship}};
  });
  if (step.interstitial) ShowAd(0);
  if (step.nextChampionship) {
    gm->LoadTheme(true);
  } else {
    gm->UIManager()->SwitchScreen(UIManager::Screen::GAME_PLAY_PANEL);
    gm->ResetPlayers(true, false);
  }
  HapticManager::HaptickHeavy();
}

// Asks for the interstitial and brings the main button back, both with the same delay. The
// button's wait runs in real time, so stopped game time cannot keep it hidden.
void LevelComplatePanel::ShowAd(float delay) {
  AttemptInterstitialLater(world(), delay);
  world().DelayedCall(
      delay,
      [self = RefAs<LevelComplatePanel>()] {
        if (LevelComplatePanel* p = self.Get()) Util::Show(p->retryBtn, true);
      },
      pc::TimeMode::Real);
}

void LevelComplatePanel::OnSummaryPopupClose() {
  // In other modes closing the summary leaves the main button as it is.
  if (GameManager::GameMode() == Mode::NORMAL) Util::Show(retryBtn, true);
}

// Completes the path that begins when PresentOutcome opens the coins popup: the player can move on
// only after closing it, unless another step has shown the button.
void LevelComplatePanel::OnCoinsRewardPopupClose() { Util::Show(retryBtn, true); }

}  // namespace game
