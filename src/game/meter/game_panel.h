#pragma once
// The in-match screen: the two-stage timing meter that aims the player's
// slap, the tap prompt and compliments, the three upgrade buttons with their
// video twins, the power-slap and helmet boosts, and the floating damage
// number. Bodies: game_panel.cpp (meter), game_panel_upgrades.cpp (buttons).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/match/game_manager.h"
#include "game/meter/cross_hair.h"
#include "game/services/ad_manager.h"
#include "game/ui/base_screen.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/tween.h"
#include "platform/ui_canvas.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_text.h"

namespace game {

class Character;

class GamePanel : public BaseScreen {
 public:
  enum class CrossHairMovement : int32_t { HORIZONTAL = 0, VERTICAL = 1 };
  enum class GameMode : int32_t { FIXED_SPOT = 0, VARYING_SPOT = 1 };
  /// The three coin upgrades, numbered as the design numbers them.
  enum class Upgrade : int32_t { HEALTH = 1, POWER = 2, OFFLINE = 3 };
  static constexpr std::array<Upgrade, 3> kUpgrades{Upgrade::HEALTH, Upgrade::POWER, Upgrade::OFFLINE};

  /// One upgrade's widgets: the coin button (its "Coins" child with the
  /// "CoinsTxt" price, its "LevelTxt" and a canvas group), the video twin (with
  /// a Reward) and the label of what the next level gives. The design's names,
  /// row by row: healthBtn, healthRewardBtn, nextUpgradeHealthTxt; powerBtn,
  /// powerRewardBtn, nextUpgradePowerTxt; offlineCoinsBtn, offlineRewardBtn,
  /// nextUpgradeOfflineTxt.
  struct UpgradeSlot {
    pc::Ref<pc::Button> coinBtn;
    pc::Ref<pc::Button> rewardBtn;
    pc::Ref<pc::Text> nextUpgradeTxt;
  };

  GamePanel();

  // --- Screen ---
  /// Also starts following the director's turns and landed slaps.
  void Attach(GameManager& director) override;
  void Init() override;
  void Show(const std::optional<ScreenData>& optionalData) override;
  void Update() override;

  // --- Meter ---
  void EnableCrossHair(bool enable);
  void StopCrossHair();
  void EnableTapTxt(bool enable, bool showBackground, bool tutorial);
  void ResetUI(bool enablePowerUp);
  void ShowCompliment(const std::string& compliment);
  /// A bound hit button: slaps with force MEDIUM, distance 0, no slow motion.
  void OnClickHit();

  // --- Upgrades and boosts ---
  /// Redraws one upgrade: price, level, what the next level gives, which buttons show.
  void RefreshButtonsUI(Upgrade upgrade);
  /// The three refreshes, in index order.
  void RefreshAllUpgrades();
  void EnablePowerUp(bool enable);
  void OnClickHealth();
  void OnClickPowerUpgrade();
  void OnClickOfflineCoins();
  void OnClickHealthReward();
  void OnClickPowerReward();
  void OnClickOfflineReward();
  void OnClickPowerSlapReward();
  void OnClickHelmetReward();
  void OnRewarded(AdManager::RewardType rewardType);
  bool CanShowReward() const;
  void ShowPowerRewardCoins(int32_t coins, bool opponent);

  pc::Button* PowerSlapButton() const { return powerSlapBtn.Get(); }
  pc::Button* ShieldButton() const { return shieldBtn.Get(); }

  // --- State the automation and tests read ---
  CrossHairMovement crossHairMovement() const { return crossHairMovement_; }
  /// A sweep is running and the crosshair is up.
  bool IsSweeping() const;
  /// The next tap on the panel would move the meter on (a sweep runs, or the
  /// tutorial's sweep has stopped and asks for the tap).
  bool ReadyForTap() const;
  int32_t tapCount() const { return tapCount_; }
  float crossHairSpeed() const { return crossHairSpeed_; }
  float perfectHitDistance() const { return perfectHitDistance_; }
  float goodHitDistance() const { return goodHitDistance_; }
  pc::Vec3 perfectHitSpot() const { return perfectHitSpot_; }
  pc::Vec2 crossHairStartPos() const { return crossHairStartPos_; }
  pc::Vec2 crossHairEndPos() const { return crossHairEndPos_; }
  GameMode gameMode() const { return gameMode_; }
  void SetGameMode(GameMode m) { gameMode_ = m; }
  /// The crosshair's anchored position (canvas units from the centre).
  pc::Vec2 CrossHairPosition() const;
  /// Puts the crosshair at `p` (the sweep carries on from there next frame).
  void SetCrossHairPosition(pc::Vec2 p);
  /// The sweet-spot marker's anchored position.
  pc::Vec2 SweetSpotPosition() const;

  // --- The scene's widgets ---
  pc::Ref<CrossHair> crossHair;
  pc::Ref<pc::Text> complimentTxt;
  std::vector<std::string> normalCompliments{"OKAY!", "GOOD!"};
  pc::Ref<pc::Text> tapTxt;
  pc::Ref<pc::Image> smallTapBg;
  pc::Ref<pc::RectTransform> sweatSpot;
  pc::Ref<pc::Button> powerSlapBtn, shieldBtn;
  std::array<UpgradeSlot, 3> upgrades;  ///< in index order
  UpgradeSlot& Slot(Upgrade upgrade) { return upgrades[static_cast<size_t>(upgrade) - 1]; }
  const UpgradeSlot& Slot(Upgrade upgrade) const { return upgrades[static_cast<size_t>(upgrade) - 1]; }
  pc::Ref<pc::Text> powerRewardCoinsTxt;
  /// "K.O.!" stamped over the arena when a slap takes the last health.
  pc::Ref<pc::Text> koBannerTxt;
  pc::Ref<pc::Button> hitBtn;  ///< optional

 private:
  pc::Sequence mySequence_;
  CrossHairMovement crossHairMovement_ = CrossHairMovement::HORIZONTAL;
  float crossHairSpeed_ = 1.5f;
  float perfectHitDistance_ = 30;
  float goodHitDistance_ = 40;
  float mediumHitDistance_ = 100;
  int32_t tapCount_ = 0;
  pc::Vec3 perfectHitSpot_{};
  GameMode gameMode_ = GameMode::VARYING_SPOT;
  pc::Vec2 crossHairStartPos_{}, crossHairEndPos_{};
  pc::Vec3 powerRewardCoinsInitPosition_{};
  bool wired_ = false;

  void WireButtons();
  // What the screen does as the director's exchange goes on.
  void OnOpponentTurnPending();
  void OnOpponentTurnStarts();
  void OnSlapLanded(const GameManager::SlapLanded& slap);
  /// The knock-out's banner and sound.
  void ShowKnockOut();
  /// What the last fight left on screen goes: the throw's distance, the
  /// compliment, the damage number, the knock-out banner.
  void ClearLastFight();
  void StartVerticalSweep();
  void GradeSlap();
  /// A sweep leg of the crosshair's x or y to `to` over `seconds`.
  pc::Tween Leg(bool vertical, float to, float seconds, bool eased);
  pc::RectTransform* CrossHairRect() const;
  pc::RectTransform* RootRect() const;
  /// A world point on the meter's canvas (canvas units from the centre).
  pc::Vec2 ToCanvas(pc::Vec3 world) const;
  bool Accelerated() const;
  void BuyUpgrade(Upgrade upgrade);
  void GrantUpgrade(Upgrade upgrade);
  void RequestUpgradeVideo(AdManager::RewardType type);
};

}  // namespace game
