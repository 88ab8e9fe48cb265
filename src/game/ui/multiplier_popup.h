#pragma once
// What the two coin popups (the championship summary and the round coins)
// share: a total paid plainly or times a multiplier drawn on each opening for
// a video, the decline button revealed after the decline delay, and the close
// event the round end screen listens to.
#include <cstdint>

#include "game/services/ad_manager.h"
#include "game/ui/base_screen.h"
#include "game/ui/result_rows.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/scene.h"
#include "platform/ui_controls.h"

namespace game {

class MultiplierPopup : public Popup {
 public:
  pc::Ref<pc::Button> rewardBtn;    ///< the video: total × multiplier
  pc::Ref<pc::Button> noThanksBtn;  ///< the total without a video
  result_rows::RowColors colors;
  /// Raised by Hide.
  pc::Event<> onClosePopupEvent;

  void OnClickReward();
  void OnRewarded(AdManager::RewardType rewardType);
  /// Goes at once and raises onClosePopupEvent.
  void Hide();

  int32_t totalCoins() const { return totalCoins_; }
  int32_t coinMultiplier() const { return coinMultiplier_; }
  bool IsShown() const { return gameObject().ActiveSelf(); }

 protected:
  /// `video` is the popup's reward; the reasons name its payouts in the trace;
  /// `name` is the popup's in the trace.
  MultiplierPopup(AdManager::RewardType video, const char* name, const char* plainReason, const char* videoReason)
      : video_(video), name_(name), plainReason_(plainReason), videoReason_(videoReason) {}

  /// Wires the video and decline buttons (once) and hides the popup.
  void InitButtons();
  /// A fresh multiplier from `rule` (a draw 0..99 → the multiplier), written under the video button.
  void DrawMultiplier(int32_t (*rule)(int32_t));
  /// The decline button shows after the decline delay.
  void RevealNoThanksLater();
  /// The plain payout of the decline button: the total, noted as declined.
  void PayTotal();
  /// Goes at once without the event.
  void Close();
  const char* name() const { return name_; }

  int32_t totalCoins_ = 0;
  int32_t coinMultiplier_ = 0;
  pc::DelayedCallHandle noThanksCall_;

 private:
  AdManager::RewardType video_;
  const char* name_;
  const char* plainReason_;
  const char* videoReason_;
  bool wired_ = false;
  /// The decline button's own press (the two popups differ in what follows).
  virtual void OnClickNoThanks() = 0;
};

}  // namespace game
