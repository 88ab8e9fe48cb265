#pragma once
// The offer to fight the lost round again from full health for a video, with
// a countdown from 5 after which it declines by itself. Offered at a player's
// knock-out, before the round end screen, when the scene's "continueOffer"
// is on (game.json); declining leads to the round end screen with the loss.
#include "game/services/ad_manager.h"
#include "game/ui/base_screen.h"
#include "platform/ref.h"
#include "platform/scene.h"
#include "platform/ui_controls.h"
#include "platform/ui_text.h"

namespace game {

class ContinuePopup : public Popup {
 public:
  pc::Ref<pc::Button> rewardBtn;
  pc::Ref<pc::Button> noThanksBtn;
  pc::Ref<pc::Text> countdownTxt;

  void Init();
  void Show();
  /// 5, 4, 3, 2, 1, 0, a game second each; then the popup declines.
  pc::Routine CountDown();
  void OnClickContinue();
  void OnClickNoThanks();
  void OnRewarded(AdManager::RewardType rewardType);
  /// Stops the countdown and goes at once.
  void Hide();
  bool IsShown() const { return gameObject().ActiveSelf(); }

 private:
  pc::RoutineHandle countdown_;
  bool wired_ = false;
};

}  // namespace game
