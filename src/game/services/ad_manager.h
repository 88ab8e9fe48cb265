#pragma once
// The ad service as the game sees it. One instance, kept across scene loads
// (Instance()). It starts the ad network once the home screen is up (Init),
// runs the consent handshake, loads the placements, applies the remote tuning
// variables the network delivers, and offers the three placements:
//   - interstitials between rounds, under a pacing rule (ShowInterstitial);
//   - rewarded videos that screens request for a reward (ShowRewardVideo),
//     with the "Video" notice when none is ready (ShowNoVideoAlert);
//   - a banner at the bottom of the screen.
// It also keeps the tuning the match reads (decline-button delay, meter sweep
// style, the pause before the opponent's turn) and shows the cross-promotion tile.
#include <cstdint>
#include <functional>
#include <string>

#include "game/shared/events.h"
#include "game/shared/settings_fields.h"
#include "game/shared/tuning.h"
#include "platform/ads.h"
#include "platform/scene.h"

namespace game {

class PlayerData;
class GDPRPopup;
class UIManager;
class AIManager;
class PowerManager;

class AdManager : public pc::Component {
 public:
  enum class RewardType : int32_t {
    PROGRESS = 0, CHARACTER = 1, COINS = 2, OFFLINE_COINS = 3, CONTINUE = 4, HEALTH_REWARD = 5,
    POWER_REWARD = 6, OFFLINE_REWARD = 7, ONE_SLAP_REWARD = 8, POWER_SLAP_REWARD = 9, HELMET_REWARD = 10,
    XCOINS_REWARD = 11, RETRY_GIFT_REWARD = 12
  };
  /// The placement name a request of `type` logs ("HEALTH_REWARD"...; Constants).
  /// OFFLINE_COINS logs none and reads "OFFLINE_COINS" here for the network's logs.
  static const char* RewardTypeName(RewardType type);

  /// Scene values (0 or false where the scene leaves them unset, the turn delay 2).
  struct Settings {
    float noThxDelay = 0;
    float acceleration = 0;
    float oppTurnDelay = 2;
    int32_t adStartCount = 0;
    int32_t adFrequency = 0;
    bool mediationDebuggerOn = false;

    /// visit("key", field) for every field, in declared order (the keys of ads.json).
    template <class S, class Visit>
    static void ForEachField(S& s, Visit&& visit) {
      visit("noThxDelay", s.noThxDelay, kDelayBounds);
      visit("acceleration", s.acceleration);
      visit("oppTurnDelay", s.oppTurnDelay, kDelayBounds);
      visit("adStartCount", s.adStartCount);
      visit("adFrequency", s.adFrequency);
      visit("mediationDebuggerOn", s.mediationDebuggerOn);
    }
  };

  /// What the start-up reaches beyond the network; the main scene binds the
  /// director's record and tuning and the scene's managers. Each may be null
  /// (tests): its part is left out. All must outlive the manager.
  struct Links {
    PlayerData* record = nullptr;
    std::function<void()> save;        ///< writes the record
    GDPRPopup* gdprPopup = nullptr;    ///< the consent popup (its onCloseGDPR, Show(1))
    UIManager* ui = nullptr;           ///< the HUD's consent banner
    Tuning* tuning = nullptr;          ///< what the remote variables overwrite
    AIManager* ai = nullptr;
    PowerManager* power = nullptr;
  };

  AdManager();
  explicit AdManager(Settings settings);
  ~AdManager() override;

  void Bind(Links links) { links_ = std::move(links); }

  /// The service; null while none exists. A second one destroys itself.
  static AdManager* Instance() { return instance_; }

  /// Takes the build's ad-unit ids; a duplicate destroys itself.
  void Awake() override;
  /// Runs the pacing clock on game time.
  void Update() override;

  // --- Tuning ---
  float NoThxDelay() const { return s_.noThxDelay; }
  float Acceleration() const { return s_.acceleration; }
  /// The pause before the opponent slaps; 0 or less reads as 1.
  float OppTurnDelay() const { return s_.oppTurnDelay <= 0 ? 1.0f : s_.oppTurnDelay; }
  Settings& settings() { return s_; }

  // --- Start-up ---
  /// Starts the network (once): the consent popup's answer will reach
  /// OnCloseGDPR, and the network's start runs the completion handler below.
  void Init(bool gdprConfirmed, bool playerConsent);
  /// The consent popup closed: the record keeps the answer, the network hears
  /// it, the consent banner follows it, and ads load (or the banner comes back).
  void OnCloseGDPR(bool analyticsOn, bool advertisingOn);
  /// Makes the banner, the interstitial and the rewarded placements, in this order.
  void LoadAds();
  bool adLoaded() const { return adLoaded_; }
  /// Fired once per start with the remote "stage_config" text, after the
  /// other remote variables were applied (not when one failed to read).
  DataEvent dataEvent;
  const std::string& interstitialAdUnitId() const { return interstitialAdUnitId_; }
  const std::string& rewardedAdUnitId() const { return rewardedAdUnitId_; }
  const std::string& bannerAdUnitId() const { return bannerAdUnitId_; }

  // --- Banner ---
  void InitializeBannerAds();
  void ShowBanner();
  void HideBanner();

  // --- Interstitials ---
  void InitializeInterstitialAds();
  void LoadInterstitial();
  /// Shows an interstitial when the pacing rule allows: `gameCount` a multiple
  /// of adStartCount (0 or less reads as 1, and stays 1), the pacing clock's
  /// seconds above adFrequency, and one ready. A refused attempt is dropped.
  void ShowInterstitial(int32_t gameCount);
  void OnInterstitialLoadedEvent(const std::string& adUnitId);
  void OnInterstitialFailedEvent(const std::string& adUnitId, int errorCode);
  void InterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnInterstitialClickedEvent(const std::string& adUnitId);
  /// The player closed it: counted, saved, reported, the next one loads, and
  /// every fourth round end asks for the store's review prompt.
  void OnInterstitialDismissedEvent(const std::string& adUnitId);

  // --- Rewarded videos ---
  void InitializeRewardedAds();
  void LoadRewardedAd();
  /// Keeps `rewardType` and `onRewarded` (even when no video is ready), then
  /// starts a video. True if one started: `onRewarded` gets the type once the
  /// reward is earned, `onClosedWithoutReward` (may be empty) runs instead if
  /// it ends without one (closed early, failed to play). False when none is ready.
  bool ShowRewardVideo(RewardType rewardType, std::function<void(RewardType)> onRewarded,
                       std::function<void()> onClosedWithoutReward = {});
  RewardType rewardType() const { return rewardType_; }
  void SetRewardType(RewardType v) { rewardType_ = v; }
  void OnRewardedAdLoadedEvent(const std::string& adUnitId);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
  void OnRewardedAdClickedEvent(const std::string& adUnitId);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const std::string& label, int amount);

  /// The notice for a request that found no video: titled "Video", "No video
  /// ads available at this moment!", one "OK". `onOk` runs on the button,
  /// `onDismiss` when it is closed another way (either may be empty).
  void ShowNoVideoAlert(std::function<void()> onOk = {}, std::function<void()> onDismiss = {});

  // --- Pacing clock ---
  /// Game seconds since the last full-screen ad, and their whole seconds
  /// modulo 60 (0..59, what the pacing rule compares).
  float timeElapsed() const { return timeElapsed_; }
  float timeElapsedInSeconds() const { return timeElapsedInSeconds_; }
  /// Back to 0: an ad was shown or closed.
  void ResetPacingClock();

  // --- Cross-promotion ---
  /// The tile at x 1 %, y 48 %, 30 % by 30 % of the screen.
  void ShowCrossPromo();
  void HideCrossPromo();

 private:
  static inline AdManager* instance_ = nullptr;
  Settings s_;
  Links links_;
  std::string interstitialAdUnitId_, rewardedAdUnitId_, bannerAdUnitId_;
  RewardType rewardType_ = RewardType::PROGRESS;
  std::function<void(RewardType)> onRewarded_;
  std::function<void()> onClosedWithoutReward_;
  bool rewardEarned_ = false;
  float timeElapsed_ = 0;
  float timeElapsedInSeconds_ = 0;
  // What Init keeps for the completion handler.
  bool initCalled_ = false;
  bool gdprConfirmed_ = false;
  bool playerConsent_ = true;
  bool loadAllowed_ = true;
  bool adLoaded_ = false;

  pc::Ads* Network() const;
  /// The network has started: consent, loads, remote variables.
  void OnSdkInitialized(const pc::AdsConfiguration& configuration);
  void ApplyRemoteVariables();
  /// The attribution service's data-erasure request.
  void ForgetDevice();
  /// "click_inter_" + the counter after adding one, and so on; saved at once.
  void CountAndReport(int32_t (PlayerData::*get)() const, void (PlayerData::*set)(int32_t), const char* prefix);
  /// Calls `fn` in 3 real seconds (a failed load's retry).
  void RetryIn3Seconds(void (AdManager::*fn)());
};

}  // namespace game
