#include "game/ui/pause_popup.h"

#include "game/presentation/haptic_manager.h"
#include "platform/trace.h"

namespace game {

// Shown and hidden at once: a fade would run on the game time the popup stops.
PausePopup::PausePopup() { duration = 0; }

void PausePopup::Init() {
  if (!wired_) {
    wired_ = true;
    auto wire = [self = RefAs<PausePopup>()](pc::Button* b, void (PausePopup::*handler)()) {
      if (b) b->onClick.AddListener([self, handler] {
          if (PausePopup* p = self.Get()) (p->*handler)();
        });
    };
    wire(resumeBtn.Get(), &PausePopup::OnClickResume);
    wire(quitBtn.Get(), &PausePopup::OnClickQuit);
  }
  gameObject().SetActive(false);
}

void PausePopup::SetPausing(bool on) {
  if (pausing_ == on) return;
  pausing_ = on;
  world().SetGameTimePaused(on);
  pc::TraceEvent("pause", [&] { return pc::TraceFields{{"on", on}}; });
}

void PausePopup::Show() {
  if (IsShown()) return;
  gameObject().SetActive(true);
  FadeIn();
  SetPausing(true);
}

void PausePopup::Hide() {
  if (!IsShown()) return;
  SetPausing(false);
  FadeOut();  // deactivates the popup
}

void PausePopup::OnClickResume() {
  HapticManager::HaptickHeavy();
  Hide();
}

void PausePopup::OnClickQuit() {
  HapticManager::HaptickHeavy();
  // As closing the window: the app tells every component, and the record is saved.
  world().RequestQuit();
}

void PausePopup::OnDisable() { SetPausing(false); }

}  // namespace game
