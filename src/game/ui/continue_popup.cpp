#include "game/ui/continue_popup.h"

#include <string>

#include "game/match/game_manager.h"
#include "game/presentation/haptic_manager.h"
#include "game/ui/result_rows.h"
#include "game/ui/reward_request.h"
#include "game/ui/ui_manager.h"
#include "game/ui/util.h"
#include "platform/trace.h"

namespace game {

void ContinuePopup::Init() {
  if (!wired_) {
    wired_ = true;
    Util::OnClick(rewardBtn, RefAs<ContinuePopup>(), &ContinuePopup::OnClickContinue);
    Util::OnClick(noThanksBtn, RefAs<ContinuePopup>(), &ContinuePopup::OnClickNoThanks);
  }
  gameObject().SetActive(false);
}

void ContinuePopup::Show() {
  gameObject().SetActive(true);
  SetAlpha(0);
  FadeIn();
  countdown_.Stop();
  countdown_ = StartCoroutine(CountDown());
  result_rows::Pulse(rewardBtn.Get());
  pc::TraceEvent("popup", [&] { return pc::TraceFields{{"name", "continue"}, {"event", "open"}}; });
}

pc::Routine ContinuePopup::CountDown() {
  for (int i = 5;; --i) {
    if (i < 0) {
      // Declining hides this popup, which would stop this very routine: leave first.
      world().DelayedCall(0, [self = RefAs<ContinuePopup>()] {
        if (ContinuePopup* p = self.Get(); p && p->IsShown()) p->OnClickNoThanks();
      });
      co_return;
    }
    if (pc::Text* t = countdownTxt.Get()) t->SetText(std::to_string(i));
    co_await pc::WaitForSeconds(1);
  }
}

void ContinuePopup::OnClickContinue() {
  HapticManager::HaptickHeavy();
  countdown_.Stop();
  // With no video the countdown stays stopped: NO THANKS is the way on.
  RequestRewardVideo(AdManager::RewardType::CONTINUE, [self = RefAs<ContinuePopup>()](AdManager::RewardType t) {
    if (ContinuePopup* p = self.Get()) p->OnRewarded(t);
  });
}

void ContinuePopup::OnRewarded(AdManager::RewardType rewardType) {
  if (rewardType != AdManager::RewardType::CONTINUE) return;
  Hide();
  GameManager* gm = director();
  if (!gm) return;
  // The round starts again at the level it was lost on, on the in-match screen.
  if (gm->UIManager()) gm->UIManager()->SwitchScreen(UIManager::Screen::GAME_PLAY_PANEL);
  gm->ResetPlayers(true, false);
}

void ContinuePopup::OnClickNoThanks() {
  HapticManager::HaptickHeavy();
  Hide();
  GameManager* gm = director();
  // The round end screen takes the loss from here: it offers the one-slap
  // chance at the lost level and restarts the stage when that is declined.
  if (gm && gm->UIManager()) gm->UIManager()->SwitchScreen(UIManager::Screen::LEVEL_COMPLETE_PANEL);
}

void ContinuePopup::Hide() {
  countdown_.Stop();
  if (!gameObject().ActiveSelf()) return;
  gameObject().SetActive(false);
  pc::TraceEvent("popup", [&] { return pc::TraceFields{{"name", "continue"}, {"event", "close"}}; });
}

}  // namespace game
