#pragma once
// The data-consent popup: four pages, two switches (analytics, advertising),
// and one answer reported through onCloseGDPR as it closes.
//   page 1  I SUPPORT (consent to both, close) or MANAGE DATA SETTINGS (page 2)
//   page 2  what the game collects; NEXT (page 3)
//   page 3  the two switches; ACCEPT (both on: close; else page 4), BACK (page 2)
//   page 4  a switch is off; FIX SETTINGS (page 3) or I UNDERSTAND (close as set)
// It opens at page 1 when the ad service starts and consent has not been
// given, and at page 3 from the consent banner and the settings. The popup
// stores nothing: the ad service's listener writes the record. Game time
// stands still while it is up.
#include <array>

#include "game/progression/player_data.h"
#include "game/shared/events.h"
#include "game/ui/base_screen.h"
#include "game/ui/image_button.h"
#include "game/ui/time_hold.h"
#include "platform/ref.h"
#include "platform/ui_controls.h"

namespace game {

class GDPRPopup : public Fader {
 public:
  GDPRPopup();

  pc::Ref<pc::SceneObject> page1, page2, page3, page4;
  pc::Ref<ImageButton> analyticsBtn;
  pc::Ref<ImageButton> advertisingBtn;
  /// Raised once as the popup closes: analytics allowed, advertising allowed.
  GDPREvent onCloseGDPR;
  /// The saved choices, copied when the popup opens.
  bool analyticsOn = true;
  bool advertisingOn = true;

  /// The page buttons, wired by Init to the handlers below.
  struct Buttons {
    pc::Ref<pc::Button> iSupport, manageDataSettings, next, back, accept, fixSettings, understand;
  } buttons;

  /// The saved choices it starts from (the player record's); must outlive the popup.
  void Bind(const PlayerData& record) { record_ = &record; }

  /// Wires the page buttons and hides the popup.
  void Init();
  /// 1 opens at page 1, 3 at page 3 (2 at page 2); any other value shows no page.
  void Show(int pageIndex);
  void Hide();
  bool IsShown() const { return gameObject().ActiveSelf(); }
  /// The page showing (1 to 4), or 0 for none.
  int ShownPage() const;

  void OnClickISupport();
  void OnClickManageDataSettings();
  void OnClickNext();
  void OnClickBack();
  void OnClickAccept();
  void OnClickFixSettings();
  void OnClickUnderstand();
  /// A switch was flipped (0 analytics, 1 advertising): nothing else happens.
  void OnSettingsOff(int index);

  void OnDisable() override;

 private:
  const PlayerData* record_ = nullptr;
  bool wired_ = false;
  TimeHold hold_;
  std::array<pc::SceneObject*, 4> Pages() const;
  void ShowPage(int page);
  void Close(bool analytics, bool advertising);
};

}  // namespace game
