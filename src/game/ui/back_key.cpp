#include "game/ui/back_key.h"

#include "game/ui/gdpr_popup.h"
#include "game/ui/settings_popup.h"
#include "game/ui/ui_manager.h"
#include "platform/ads.h"
#include "platform/dialogs.h"
#include "platform/services.h"

namespace game {

BackKey::BackKey(UIManager& ui) : ui_(ui.RefAs<UIManager>()) {}

void BackKey::Update() {
  const pc::Input& input = world().input();
  if (!input.KeyWentDown("Escape") && !input.KeyWentDown("AC Back")) return;
  UIManager* ui = ui_.Get();
  if (!ui) return;
  if (pc::Ads* ads = services().ads; ads && ads->IsShowing()) return;
  // The alert's other way out: closed without its button.
  if (pc::Dialogs* dialogs = services().dialogs; dialogs && dialogs->IsShowing()) {
    dialogs->Answer("dismiss");
    return;
  }
  if (ui->gdprPopup && ui->gdprPopup->IsShown()) return;
  SettingsPopup* settings = ui->settingsPopup;
  if (settings && settings->IsShown()) {
    settings->Hide(false);
    return;
  }
  const auto screen = ui->CurrentScreen();
  if (screen == UIManager::Screen::HOME_PANEL) {
    // As closing the window: every component hears of it and the record is saved.
    world().RequestQuit();
  } else if (screen == UIManager::Screen::GAME_PLAY_PANEL) {
    ui->OnClickSettings();
  }
}

}  // namespace game
