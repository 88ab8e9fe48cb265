/*
 * Runs the opacity fades behind screens and popups, and carries the game from the splash to the
 * home screen and on into a match. Showing a screen activates its object and starts a fade up to
 * 1; hiding it either deactivates it at once or fades it to 0 first. The splash moves on through a
 * delayed call and the home panel through its start button. Both steps go through the director,
 * which is null until Attach, so each checks for it first.
 */
#include "game/ui/base_screen.h"

#include <algorithm>

#include "game/match/game_manager.h"
#include "game/presentation/haptic_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

// --- Fader ---

void Fader::Awake() {
  // The starting opacity is taken from the group, so the first fade begins at what is on screen
  // rather than at the default of 1.
  if (auto* group = GetComponent<pc::CanvasGroup>()) {
    m_canvasGroup = group->RefAs<pc::CanvasGroup>();
    alpha_ = group->Alpha();
  }
}

void Fader::SetAlpha(float a) {
  alpha_ = a;
  if (pc::CanvasGroup* g = m_canvasGroup.Get()) g->SetAlpha(a);
}

void Fader::SetInput(bool on) {
  interactable_ = on;
  blocksRaycasts_ = on;
  if (pc::CanvasGroup* g = m_canvasGroup.Get()) {
    g->SetInteractable(on);
    g->SetBlocksRaycasts(on);
  }
}

// Unlike SetInput, this leaves the interactable flag as it was: only the rays are stopped.
void Fader::BlockTaps() {
  blocksRaycasts_ = true;
  if (pc::CanvasGroup* g = m_canvasGroup.Get()) g->SetBlocksRaycasts(true);
}

void Fader::FadeIn() { StartCoroutine("RunFadeIn", RunFadeIn()); }
void Fader::FadeOut() { StartCoroutine("RunFadeOut", RunFadeOut()); }

// Moves in a straight line by elapsed time: from 0.4 to 0 over 0.5 s, 0.25 s in gives t = 0.5 and
// an opacity of 0.2. The cap on t keeps a long last frame from running past the target.
pc::Routine Fader::RunFade(float target) {
  float start = alpha_;
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += realTime ? time().unscaledDeltaTime : time().deltaTime;
    float t = std::min(elapsed / duration, 1.0f);
    SetAlpha(start + (target - start) * t);
    co_await pc::EndOfFrame{};
  }
  // Shown screens take input; hidden ones give it up and go inactive.
  bool shown = target > 0;
  SetInput(shown);
  if (!shown) gameObject().SetActive(false);
}

// --- BaseScreen and Popup ---

void BaseScreen::Attach(GameManager& director) { director_ = director.RefAs<GameManager>(); }
void Popup::Attach(GameManager& director) { director_ = director.RefAs<GameManager>(); }

void BaseScreen::Show(const std::optional<ScreenData>& /*optionalData*/) { Show(); }

// The opacity is not reset here. A screen that faded out comes back from 0, while one hidden at
// once kept its opacity and starts its fade from there.
void BaseScreen::Show() {
  if (auto* rect = GetComponent<pc::RectTransform>()) rect->SetAnchoredPosition({0, 0});
  gameObject().SetActive(true);
  FadeIn();
}

void BaseScreen::Hide(bool immediate) {
  if (immediate)
    gameObject().SetActive(false);
  else
    FadeOut();
}

// --- SplashScreen ---

SplashScreen::SplashScreen(float delay)
    : BaseScreen(static_cast<int>(UIManager::Screen::SPLASH_PANEL)), hideDelay(delay) {}

void SplashScreen::Show(const std::optional<ScreenData>& optionalData) {
  BaseScreen::Show(optionalData);
  // A delayed call rather than a routine: the hand-over hides this very screen,
  // and a routine must not be stopped from inside itself.
  hideCall_.Kill();
  // Shown as the program starts, the splash's time counts from the launch:
  // the window's own start-up is part of it, not added to it.
  const float lead = time().frameCount == 0 ? static_cast<float>(time().launchLead) : 0.0f;
  // With a hideDelay of 2 and a lead of 0.7 the call comes after 1.3 s; a lead of 3 is held at 0
  // instead of going negative.
  hideCall_ = world().DelayedCall(std::max(0.0f, hideDelay - lead), [this] { HideAfterDelay(); });
}

// A splash hidden early must not switch the screen later, so its pending call goes with it.
void SplashScreen::OnDisable() { hideCall_.Kill(); }

void SplashScreen::HideAfterDelay() {
  GameManager* gm = director();
  if (!gm || !gm->UIManager()) return;
  gm->UIManager()->SwitchScreen(UIManager::Screen::HOME_PANEL);
  gm->SetPhase(GameManager::Phase::Home);
  gm->WaitForAdManager();
}

// --- HomePanel ---

HomePanel::HomePanel() : BaseScreen(static_cast<int>(UIManager::Screen::HOME_PANEL)) {}

void HomePanel::Init() {
  BaseScreen::Init();
  pc::Button* start = startBtn.Get();
  // The flag keeps a second Init from adding a second listener, which would start the game twice
  // per click. It stays false while there is no button, so a later Init can still wire one.
  if (!start || wired_) return;
  wired_ = true;
  start->onClick.AddListener([self = RefAs<HomePanel>()] {
    if (HomePanel* home = self.Get()) home->OnClickStart();
  });
}

void HomePanel::Show(const std::optional<ScreenData>& /*optionalData*/) {
  GameManager* gm = director();
  if (gm && gm->UIManager() && !GameManager::PlayerData().PlayerConsent()) gm->UIManager()->gdprBanner.active = true;
  BaseScreen::Show();
}

void HomePanel::OnClickStart() {
  GameManager* gm = director();
  // The panel goes at once, without a fade and even without a director. The in-match screen is
  // then switched in before StartGame runs.
  Hide(true);
  if (!gm) return;
  if (gm->UIManager()) gm->UIManager()->SwitchScreen(UIManager::Screen::GAME_PLAY_PANEL);
  gm->StartGame();
  HapticManager::HaptickHeavy();
}

}  // namespace game
