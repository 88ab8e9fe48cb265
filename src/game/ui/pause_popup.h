#pragma once
// A plain pause over the match: game time stands still while it is up.
// RESUME (the popup's main button; Escape does the same) closes it; QUIT
// leaves the game, saving the record on the way out. The HUD's pause button
// and Escape in a match open it; the settings popup takes its place later.
#include "game/ui/base_screen.h"
#include "platform/ref.h"
#include "platform/ui_controls.h"

namespace game {

class PausePopup : public Fader {
 public:
  PausePopup();

  pc::Ref<pc::Button> resumeBtn;
  pc::Ref<pc::Button> quitBtn;

  /// Wires the buttons and hides the popup.
  void Init();
  /// Shows the popup at once and stops game time; emits "pause" {"on": true}.
  void Show();
  /// Hides it at once and lets game time run; emits "pause" {"on": false}.
  void Hide();
  bool IsShown() const { return gameObject().ActiveSelf(); }
  void OnClickResume();
  void OnClickQuit();

  /// Taken away while up (the scene ends): game time must not stay stopped.
  void OnDisable() override;

 private:
  bool wired_ = false;
  bool pausing_ = false;
  void SetPausing(bool on);
};

}  // namespace game
