#include "game/ui/back_key.h"

#include "game/ui/pause_popup.h"
#include "game/ui/ui_manager.h"

namespace game {

BackKey::BackKey(UIManager& ui) : ui_(ui.RefAs<UIManager>()) {}

void BackKey::Update() {
  const pc::Input& input = world().input();
  if (!input.KeyWentDown("Escape") && !input.KeyWentDown("AC Back")) return;
  UIManager* ui = ui_.Get();
  if (!ui) return;
  PausePopup* pause = ui->pausePopup;
  if (pause && pause->IsShown()) {
    pause->OnClickResume();
    return;
  }
  const auto screen = ui->CurrentScreen();
  if (screen == UIManager::Screen::HOME_PANEL) {
    // As closing the window: every component hears of it and the record is saved.
    world().RequestQuit();
  } else if (screen == UIManager::Screen::GAME_PLAY_PANEL && pause) {
    pause->Show();
  }
}

}  // namespace game
