#pragma once
// The settings popup, opened from the HUD's settings button (and by Escape
// in a match): haptics on or off, the game's social pages, the privacy
// choices where the consent rules apply, and QUIT. It is the game's pause:
// game time stands still while it is up. Its close control (RESUME, the
// popup's main button) and Escape close it.
#include <array>
#include <functional>
#include <string>

#include "game/progression/player_data.h"
#include "game/shared/duel_types.h"
#include "game/ui/base_screen.h"
#include "game/ui/image_button.h"
#include "game/ui/time_hold.h"
#include "platform/ref.h"
#include "platform/ui_controls.h"

namespace game {

class GDPRPopup;

class SettingsPopup : public Fader {
 public:
  SettingsPopup();

  /// The five pages, by SocialMedia value (set from ui.json).
  std::string twitterUrl, instagramUrl, fbUrl, youtubeUrl, brightforkUrl;
  StatePicture hapticOnSprite, hapticOffSprite;
  pc::Ref<pc::Button> hapticBtn;
  /// Hidden unless the consent rules apply.
  pc::Ref<pc::Button> privacyBtn;
  pc::Ref<pc::Button> closeBtn;
  pc::Ref<pc::Button> quitBtn;
  /// The social buttons, by SocialMedia value.
  std::array<pc::Ref<pc::Button>, 5> socialBtns;

  /// The record it reads and switches, the save that keeps it, and the
  /// consent popup its privacy button opens; they must outlive the popup.
  void Bind(PlayerData& record, std::function<void()> save, GDPRPopup* gdprPopup);

  /// Wires the buttons and hides the popup.
  void Init();
  void Show();
  void RefreshUI();
  /// Closes it: at once (`instant`) or with a fade. The cross-promotion tile
  /// comes back if it was meant to be up.
  void Hide(bool instant);
  bool IsShown() const { return gameObject().ActiveSelf(); }

  void OnClickHaptic();
  /// 0 Twitter ... 4 the publisher's page (SocialMedia); any other index does nothing.
  void OnClickSocial(int index);
  void OnClickPrivacyPolicy();
  /// Leaves the game as closing the window does (the record is saved).
  void OnClickQuit();
  /// The page of `index`, or empty for an index outside 0 to 4.
  const std::string* SocialUrl(int index) const;

  void OnDisable() override;

 private:
  PlayerData* record_ = nullptr;
  std::function<void()> save_;
  GDPRPopup* gdprPopup_ = nullptr;
  bool wired_ = false;
  TimeHold hold_;
};

}  // namespace game
