#pragma once
// Screens and the head-up display. The screens are exclusive: SwitchScreen
// leaves exactly one shown. The HUD (coins, health bars, stage and round
// labels, portraits, the distance read-out) belongs to no screen.
//
// The HUD's labels, images and bars are values the game writes (`coinTxt.text
// = ...`); each is bound to its widget, and the manager pushes what changed to
// the widgets once a frame, so the rules code never waits on the toolkit.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/progression/player_data.h"
#include "game/shared/tuning.h"
#include "game/ui/base_screen.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/tween.h"
#include "platform/ui_canvas.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_system.h"
#include "platform/ui_text.h"

namespace game {

class OfflineCoinsPopup;
class ContinuePopup;
class SummaryPopup;
class CoinsRewardPopup;
class SettingsPopup;
class GDPRPopup;
class GamePanel;
class LevelManager;
class AudioManager;

/// A HUD text label.
struct HudText {
  std::string text{};
  bool active = true;
  pc::Ref<pc::Text> widget{};  ///< where it shows; null = not on screen
  /// Pushes the text and activity to the widget when they changed.
  void Sync();
};
/// A HUD image that is only shown or hidden.
struct HudImage {
  std::string picture{};  ///< resource path of what it shows
  bool active = true;
  pc::Ref<pc::SceneObject> widget{};
  void Sync();
};
/// A health bar with its "{0}/{1}" label.
struct HudBar {
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool active = true;
  HudText label;
  HudText nameTxt;  ///< the opponent bar's "NameTxt" child
  pc::Ref<pc::Slider> widget{};
  void Sync();
};

class UIManager : public pc::Component {
 public:
  enum class Screen : int32_t { HOME_PANEL = 0, GAME_PLAY_PANEL = 1, LEVEL_COMPLETE_PANEL = 2, SPLASH_PANEL = 3 };

  /// The screen's name as the trace and scripts spell it ("HOME_PANEL"); empty for no screen.
  static std::string ScreenName(std::optional<Screen> screen);

  /// Reads ui.json's "roundLabels" (exactly four texts).
  static std::array<std::string, 4> LoadRoundLabels(const pc::DataNode& node);

  explicit UIManager(std::array<std::string, 4> roundLabels = {});

  /// What the HUD shows is read from these: the player record, the tuning (the
  /// game mode) and the stage table; the flying coins ring through `audio`
  /// (may be null). They must outlive the manager; the main scene binds the
  /// director's and its own. Unbound, the HUD reads a fresh record, the default
  /// tuning and no stage table, and the coins fly silent.
  void Bind(const PlayerData& record, const Tuning& tuning, const LevelManager& levels, AudioManager* audio);

  // --- Screens ---
  /// Collects the screens below this object, hides them, writes the coin balance.
  void Init();
  /// Hides every shown screen and shows `screen` with `optionalData`; emits the
  /// "screen" trace event. A screen nobody registered leaves none shown.
  void SwitchScreen(Screen screen, const std::optional<ScreenData>& optionalData = std::nullopt);
  /// First registered screen with this value, or null.
  BaseScreen* FindByScreen(Screen screen) const;
  GamePanel* FindGamePlayPanel() const;
  /// The screen shown last; nullopt before the first switch or after a switch to none.
  std::optional<Screen> CurrentScreen() const { return current_; }

  // --- HUD ---
  void UpdateCoins();
  /// The championship and round labels (NORMAL mode), or the continuous level
  /// number (linear modes), for `levelId` of the current stage.
  void UpdateProgress(int32_t stageId, int32_t levelId);
  void UpdatePlayerProgress(int32_t currentHp, int32_t totalHp);
  void UpdateOpponentProgress(int32_t currentHp, int32_t totalHp);
  void EnableProgress(bool enable);
  void SetPlayerName(const std::string& name);
  void SetOppName(const std::string& name);
  void LoadPhoto(bool player, int32_t id);
  /// The knock-out's distance read-out: fades in over 2 s with its image.
  void ShowDistanceReadOut();
  /// The read-out's number ("{0}").
  void SetDistanceReadOut(int32_t distance);
  /// The ruler has the distance now: the read-out goes, number and image,
  /// so the screen does not say it twice.
  void HideDistanceReadOut();

  // --- Coin flights ---
  /// Coins fly from `screenPoint` (screen pixels) to the HUD icon while the
  /// balance text counts from `startCoins` by noOfCoins / totalCoins per coin.
  void GenerateCoin(pc::Vec2 screenPoint, float startCoins, int32_t noOfCoins, bool spread, float totalCoins);
  /// Ten coins fly from the HUD icon to `endPoint` (local to the coin layer,
  /// canvas units) while the balance text counts down by noOfCoins / 10 each.
  void TakeAwayCoins(pc::Vec2 endPoint, float startCoins, int32_t noOfCoins, bool spread);
  /// The coins in flight now (for tests and the bench).
  int32_t CoinsInFlight() const;

  // --- Count-ups ---
  void RunningNumber(int32_t score, int32_t target, float duration, HudText& label, const std::string& format,
                     const std::string& pattern, bool hapticOn);
  void RunningNumber(int32_t score, int32_t target, float duration, pc::Text& label, const std::string& format,
                     const std::string& pattern, bool hapticOn);

  // --- Pointer tests ---
  std::vector<pc::UiHit> GetEventSystemRaycastResults() const;
  bool IsPointerOverUIElement(const std::vector<pc::UiHit>& results) const;
  bool IsPointerOverUIElement() const;
  pc::SceneObject* GetObjectOverUIElement() const;

  void LateUpdate() override;
  /// The settings button: the settings popup over whatever shows (the tile goes while it is up).
  void OnClickSettings();
  /// The consent banner: the consent popup at its page of switches.
  void OnClickGDPRBanner();
  /// Shows the cross-promotion tile (x 1 %, y 48 %, 30 % by 30 % of the
  /// screen) and marks it as meant to be up.
  static void ShowCrossPromoPopup();
  /// Takes the tile off the screen; whether it is meant to be up stays as it was.
  static void HideCrossPromoPopup();
  static bool crossPoromoVisible() { return crossPoromoVisible_; }
  static void SetCrossPoromoVisible(bool v) { crossPoromoVisible_ = v; }

  // --- Fields (the scene's widgets) ---
  std::vector<BaseScreen*> screens;
  /// Every popup below this object (collected by Init, like the screens).
  std::vector<Popup*> popups;
  HudBar oppProgressSlider;
  HudBar playerProgressSlider;
  HudImage playerPhoto;
  HudImage oppPhoto;
  HudText stageTxt;
  HudText levelTxt;
  HudImage levelTxtBackground;  ///< the image on levelTxt's parent
  HudImage particleUI;
  HudImage coin;                ///< the HUD coin icon
  HudText coinTxt;
  HudText playerHealthTxt;
  HudText opponentHealthTxt;
  OfflineCoinsPopup* offlineCoinsPopup = nullptr;
  ContinuePopup* continuePopup = nullptr;
  SummaryPopup* summaryPopup = nullptr;
  CoinsRewardPopup* coinsRewardPopup = nullptr;
  SettingsPopup* settingsPopup = nullptr;
  GDPRPopup* gdprPopup = nullptr;
  HudText distText;
  HudImage distImg;
  HudImage gdprBanner{.picture = {}, .active = false};
  std::array<std::string, 4> roundLabels;
  pc::Ref<pc::SceneObject> coinPrefab;   ///< one flying coin, inactive
  /// The fight's part of the HUD (bars, portraits, stage and round labels),
  /// kept off the splash, home and round end screens so their titles stand alone.
  pc::Ref<pc::SceneObject> fightHud;
  pc::Ref<pc::RectTransform> coinIcon;   ///< the HUD coin icon (`coin`'s widget)
  pc::Ref<pc::RectTransform> coinsRoot;  ///< parent of the pooled coins
  pc::Ref<pc::Image> playerPhotoImage, oppPhotoImage;
  pc::Ref<pc::RawImage> playerPhotoLive, oppPhotoLive;
  pc::Ref<pc::RawImage> particleImage;  ///< `particleUI`'s picture: the effects camera's texture

  /// The flying coins; a coin is free while its object is inactive.
  static std::vector<pc::Ref<pc::SceneObject>>& coinsPool() { return coinsPool_; }
  static constexpr int kCoinPoolSize = 20;

  // --- Properties ---
  HudBar& PlayerSlider() { return playerProgressSlider; }
  HudBar& OppSlider() { return oppProgressSlider; }
  HudImage& ParticleUI() { return particleUI; }
  HudText& CoinTxt() { return coinTxt; }
  HudText& PlayerHealthTxt() { return playerHealthTxt; }
  HudText& OpponentHealthTxt() { return opponentHealthTxt; }
  HudText& DistanceTxt() { return distText; }
  HudImage& DistanceImg() { return distImg; }
  HudImage& GDPRBanner() { return gdprBanner; }

 private:
  static inline bool crossPoromoVisible_ = false;
  static inline std::vector<pc::Ref<pc::SceneObject>> coinsPool_;
  std::optional<Screen> current_;
  const PlayerData* record_ = nullptr;
  const Tuning* tuning_ = nullptr;
  const LevelManager* levels_ = nullptr;
  AudioManager* audio_ = nullptr;
  const PlayerData& record() const;

  pc::Routine RunTo(int32_t score, int32_t target, float duration, pc::Ref<pc::Text> label, HudText* hud,
                    std::string format, std::string pattern, bool hapticOn);
  /// A coin out of the pool, or null when all are flying.
  pc::SceneObject* TakeCoin();
  /// Position of the HUD icon in the coin layer's local space.
  pc::Vec2 CoinIconLocal() const;
  /// Flies `coins` pooled coins from `start` to `to` (local to the coin layer);
  /// each rings as it sets off, and each landing moves the shown balance,
  /// counted from `startCoins`, by `perCoin`.
  void FlyCoins(float coins, pc::Vec2 start, pc::Vec2 to, bool spread, float spreadDelay, float startCoins,
                float perCoin);
};

}  // namespace game
