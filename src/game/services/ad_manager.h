#pragma once
// The ad service as the game sees it: rewarded videos for the reward buttons,
// the tuning values the match reads (decline-button delay, meter sweep style,
// the pause before the opponent's turn), and the "Video" notice shown when no
// video is ready. One instance, kept across scene loads (Instance()).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/scene.h"

namespace game {

class AdManager : public pc::Component {
 public:
  enum class RewardType : int32_t {
    PROGRESS = 0, CHARACTER = 1, COINS = 2, OFFLINE_COINS = 3, CONTINUE = 4, HEALTH_REWARD = 5,
    POWER_REWARD = 6, OFFLINE_REWARD = 7, ONE_SLAP_REWARD = 8, POWER_SLAP_REWARD = 9, HELMET_REWARD = 10,
    XCOINS_REWARD = 11, RETRY_GIFT_REWARD = 12
  };
  /// "HEALTH_REWARD" and so on; also the placement names that are logged.
  static const char* RewardTypeName(RewardType type);

  /// Scene values (0 where the scene leaves them unset, the turn delay 2).
  struct Settings {
    float noThxDelay = 0;
    float acceleration = 0;
    float oppTurnDelay = 2;
    int32_t adStartCount = 0;
    int32_t adFrequency = 0;

    /// visit("key", field) for every field, in declared order (the keys of ads.json).
    template <class S, class Visit>
    static void ForEachField(S& s, Visit&& visit) {
      visit("noThxDelay", s.noThxDelay);
      visit("acceleration", s.acceleration);
      visit("oppTurnDelay", s.oppTurnDelay);
      visit("adStartCount", s.adStartCount);
      visit("adFrequency", s.adFrequency);
    }
  };

  AdManager();
  explicit AdManager(Settings settings);
  ~AdManager() override;

  /// The service; null while none exists. A second one destroys itself.
  static AdManager* Instance() { return instance_; }

  void Awake() override;
  /// Runs the pacing clock on game time.
  void Update() override;

  // --- Tuning ---
  float NoThxDelay() const { return s_.noThxDelay; }
  float Acceleration() const { return s_.acceleration; }
  /// The pause before the opponent slaps; 0 or less reads as 1.
  float OppTurnDelay() const { return s_.oppTurnDelay <= 0 ? 1.0f : s_.oppTurnDelay; }
  Settings& settings() { return s_; }

  // --- Interstitials ---
  /// Shows an interstitial when the pacing rule allows: `gameCount` a multiple
  /// of adStartCount (0 or less reads as 1, and stays 1), the pacing clock's
  /// seconds above adFrequency, and one ready. A refused attempt is dropped.
  void ShowInterstitial(int32_t gameCount);
  /// Game seconds since the last full-screen ad, and their whole seconds
  /// modulo 60 (0..59, what the pacing rule compares).
  float timeElapsed() const { return timeElapsed_; }
  float timeElapsedInSeconds() const { return timeElapsedInSeconds_; }
  /// Back to 0: an ad was shown or closed.
  void ResetPacingClock();

  // --- Rewarded videos ---
  /// Starts a video for `rewardType`. True if one started: `onRewarded` gets
  /// the type once the reward is earned, `onClosedWithoutReward` (may be
  /// empty) runs instead when it ends without one. False when none is ready.
  bool ShowRewardVideo(RewardType rewardType, std::function<void(RewardType)> onRewarded,
                       std::function<void()> onClosedWithoutReward = {});
  RewardType rewardType() const { return rewardType_; }
  void SetRewardType(RewardType v) { rewardType_ = v; }

  /// The notice for a request that found no video: titled "Video", "No video
  /// ads available at this moment!", one "OK". `onOk` runs on the button,
  /// `onDismiss` when it is closed another way (either may be empty).
  void ShowNoVideoAlert(std::function<void()> onOk = {}, std::function<void()> onDismiss = {});

 private:
  static inline AdManager* instance_ = nullptr;
  Settings s_;
  RewardType rewardType_ = RewardType::PROGRESS;
  float timeElapsed_ = 0;
  float timeElapsedInSeconds_ = 0;
};

}  // namespace game
