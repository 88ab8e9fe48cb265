#pragma once
// The win-streak track on the round end screen (LINEAR_WITH_STREAK mode): a
// slider that fills with the wins in a row, and at streaks of 2, 5 and 10
// three gift boxes (small coins, big coins, a character) of which the player
// opens one, may open a second for a video, and claims. The round end panel
// grants the claimed gift when onWinStreakGiftCompleteEvent fires.
#include <array>
#include <functional>

#include "game/services/ad_manager.h"
#include "game/shared/events.h"
#include "game/ui/gift_box.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/scene.h"
#include "platform/ui_canvas.h"
#include "platform/ui_controls.h"
#include "platform/ui_text.h"

namespace game {

class GameManager;

class WinStreak : public pc::Component {
 public:
  using WinStreakGift = GiftBox::WinStreakGift;

  pc::Ref<pc::Slider> winStreakSlider;  ///< its parent is the track's container
  pc::Ref<pc::SceneObject> giftUI;      ///< the box view, with its GiftUI
  /// Process was called for a streak without a gift.
  pc::Event<> onAnimCompleteEvent;
  /// The player claimed the gift of this box.
  WinStreakCompleteEvent onWinStreakGiftCompleteEvent;
  std::array<pc::Ref<pc::CanvasGroup>, 3> boxes;  ///< box1, box2, box3; each carries a GiftBox
  pc::Ref<pc::Text> titleTxt;
  pc::Ref<pc::Button> retryGiftBtn;
  pc::Ref<pc::Button> claimGiftBtn;
  pc::Ref<pc::CanvasGroup> giftOpenEffect;  ///< the glow behind the opened gift
  pc::Ref<pc::Text> coinTxt;
  pc::Ref<pc::SceneObject> coinImg;
  pc::Ref<pc::SceneObject> characterImg;

  /// The director whose characters the character box previews; set by the round end panel.
  void SetDirector(GameManager& director);
  void Init();
  /// The track with three closed boxes.
  void Show();
  void Hide();
  /// Slides the track to `winStreak` over 1 s (see win_streak_rules::SliderTarget).
  void UpdateSlider(float winStreak);
  /// Prepares the boxes for `winStreak` and tells `onGiftAvailable` whether a gift is offered.
  void Process(float winStreak, const std::function<void(bool)>& onGiftAvailable);
  void OnReachWinStreakEvent(float winStreak);
  /// Opens the box on `box` (a closed one; the panel checks). Taps while a
  /// box opens, or on a box that has been opened, are ignored.
  void HideBoxes(pc::SceneObject& box);
  void CharacterPreview();
  void OnClickGiftClaim();
  void OnClickGiftRetry();
  void OnRewarded(AdManager::RewardType rewardType);

  bool retryRewardUsed() const { return retryRewardUsed_; }
  GiftBox* selectedBox() const { return selectedBox_.Get(); }
  GiftBox* Box(size_t i) const;
  bool IsShown() const { return gameObject().ActiveSelf(); }

 private:
  pc::Ref<GameManager> director_;
  bool retryRewardUsed_ = false;
  bool choosing_ = false;  ///< the boxes wait for a tap (none is opening)
  pc::Ref<GiftBox> selectedBox_;
  pc::Ref<pc::SceneObject> unlockedCharObj_;
  pc::Sequence opening_;
  void Reveal();
  void DropPreview();
};

}  // namespace game
