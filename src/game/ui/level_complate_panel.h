#pragma once
// The round end screen (LEVEL_COMPLETE_PANEL), shown after every round: it
// presents the outcome, pays or routes the round's coins (the summary popup
// in NORMAL mode, the round coins popup in the linear modes), offers the
// outcome's videos (the one-slap second chance after a loss, gift progress
// and the gift claim after a win), hands over to the win streak's gift boxes,
// and its main button starts the next round, the retry or the next
// championship. Bodies: level_complate_panel.cpp (outcome, loss, main
// button), level_complate_panel_gifts.cpp (gift step, videos, streak boxes).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/services/ad_manager.h"
#include "game/ui/base_screen.h"
#include "platform/ref.h"
#include "platform/ui_canvas.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_text.h"

namespace game {

class GiftPanel;
class GiftBox;
class WinStreak;

class LevelComplatePanel : public BaseScreen {
 public:
  LevelComplatePanel();

  /// Also listens to the popups' close events and the streak's claims.
  void Attach(GameManager& director) override;
  /// Hidden at once, with its gift panel and streak track ready; the buttons wired.
  void Init() override;
  /// `optionalData` holds "completed_level" after a won round, nothing after a loss.
  void Show(const std::optional<ScreenData>& optionalData) override;

  // --- Buttons and events ---
  void OnClickNextRound();
  void OnClickOneSlapReward();
  void OnClickOneSlapNoThanks();
  void OnClickBoost();
  void OnClickClaim();
  void OnClickNoThanks();
  void OnSummaryPopupClose();
  void OnCoinsRewardPopupClose();
  void OnWinStreakGiftComplete(GiftBox& giftBox);
  /// A box of the streak's view was tapped: it opens unless it already has.
  void OnClickGiftBox(pc::SceneObject& box);
  void OnRewardGiftBoxAnimComplete() {}

  // --- The scene's widgets ---
  pc::Ref<pc::Text> koTxt;           ///< "K.O." or "K.O. WINNER"
  pc::Ref<pc::Text> resultTxt;       ///< the loss caption
  pc::Ref<pc::Text> championTxt;     ///< "CHAMPION"
  pc::Ref<pc::Text> failedCoinsTxt;  ///< consolation coins, "+010"
  pc::Ref<pc::Button> retryBtn;      ///< the main button; its child "Text" reads the label
  pc::Ref<GiftPanel> giftPanel;
  /// After a plain win: children "VictoryCoins", "KOBonusCoins", "BonusTypeBg"
  /// (each with its label as first child) and "KOTxt".
  pc::Ref<pc::RectTransform> koWinner;
  pc::Ref<pc::RectTransform> champWinner;
  pc::Ref<pc::RectTransform> oneSlap;
  pc::Ref<pc::RectTransform> koLoser;  ///< the consolation coins fly from here
  pc::Ref<pc::Button> noThanksBtn;      ///< declines the one-slap offer
  pc::Ref<pc::Button> oneSlapRewardBtn;
  pc::Ref<WinStreak> winStreak;
  pc::Ref<pc::Image> background;  ///< darkens as the gift step begins

  // --- State ---
  int32_t failedLevel = 0;
  /// Gift progress in percent added per win and per progress video.
  int32_t percentageBoost = 20;
  int32_t completedLevel = -1;
  int32_t roundVictoryPoints = 0;
  int32_t roundBonusPoints = 0;

  /// The main button's label now.
  std::string MainButtonLabel() const;

 private:
  bool wired_ = false;
  float backgroundAlpha_ = 0.45f;
  pc::Ref<pc::SceneObject> revealed_;

  void WireButtons();
  void PresentOutcome();
  void ShowLoss();
  /// The streak's track, filled to `streakNow`.
  void ShowStreakTrack(int32_t streakNow);
  void GiftStep();
  /// How every gift path ends, by mode: the summary, the streak's boxes, or the coins popup's video.
  void AfterGiftStep();
  void OnGiftAvailable(bool available);
  void OnGiftAnimComplete();
  void OnRewarded(AdManager::RewardType rewardType);
  void RevealCharacter();
  void ShowAd(float delay);
  void UnlockCharacterOnWinStreak();
  void AddCoins(int32_t coins);
  void RequestVideo(AdManager::RewardType type);
};

}  // namespace game
