#include "game/services/ad_manager.h"

#include <memory>

#include "platform/ads.h"
#include "platform/dialogs.h"
#include "platform/log.h"
#include "platform/services.h"

namespace game {

const char* AdManager::RewardTypeName(RewardType type) {
  switch (type) {
    case RewardType::PROGRESS: return "CHARACTER_REWARD_PROGRESS";
    case RewardType::CHARACTER: return "CHARACTER_REWARD_CLAIM";
    case RewardType::COINS: return "SUMMARY_MULTIPLIER_CLAIM_REWARD";
    case RewardType::OFFLINE_COINS: return "OFFLINE_COINS";
    case RewardType::CONTINUE: return "CONTINUE_REWARD";
    case RewardType::HEALTH_REWARD: return "HEALTH_REWARD";
    case RewardType::POWER_REWARD: return "POWER_REWARD";
    case RewardType::OFFLINE_REWARD: return "OFFLINE_REWARD";
    case RewardType::ONE_SLAP_REWARD: return "ONE_SLAP_REWARD";
    case RewardType::POWER_SLAP_REWARD: return "POWER_SLAP_REWARD";
    case RewardType::HELMET_REWARD: return "HELMET_REWARD";
    case RewardType::XCOINS_REWARD: return "XCOINS_REWARD";
    case RewardType::RETRY_GIFT_REWARD: return "RETRY_GIFT_REWARD";
  }
  return "";
}

AdManager::AdManager() = default;
AdManager::AdManager(Settings settings) : s_(settings) {}

AdManager::~AdManager() {
  if (instance_ == this) instance_ = nullptr;
}

void AdManager::Awake() {
  if (instance_ && instance_ != this) {
    world().Destroy(gameObject());
    return;
  }
  instance_ = this;
}

void AdManager::Update() {
  timeElapsed_ += time().deltaTime;
  timeElapsedInSeconds_ = static_cast<float>(static_cast<int64_t>(timeElapsed_) % 60);
}

void AdManager::ResetPacingClock() {
  timeElapsed_ = 0;
  timeElapsedInSeconds_ = 0;
}

void AdManager::ShowInterstitial(int32_t gameCount) {
  pc::Log("***  ShowInterstitial ***");
  if (s_.adStartCount <= 0) s_.adStartCount = 1;
  pc::Ads* ads = services().ads;
  if (!ads || !ads->IsInterstitialReady()) return;
  if (!(timeElapsedInSeconds_ > static_cast<float>(s_.adFrequency))) return;
  if (gameCount % s_.adStartCount != 0) return;
  ResetPacingClock();
  pc::Ref<AdManager> self = RefAs<AdManager>();
  ads->ShowInterstitial("INTERSTITIAL", [self] {
    if (AdManager* m = self.Get()) m->ResetPacingClock();
  });
}

bool AdManager::ShowRewardVideo(RewardType type, std::function<void(RewardType)> onRewarded,
                                std::function<void()> onClosedWithoutReward) {
  pc::Ads* ads = services().ads;
  if (!ads) return false;
  rewardType_ = type;
  auto earned = std::make_shared<bool>(false);
  pc::Ref<AdManager> self = RefAs<AdManager>();
  return ads->ShowRewarded(
      RewardTypeName(type),
      [self, earned, type, onRewarded] {
        *earned = true;
        if (self.Get() && onRewarded) onRewarded(type);
      },
      [self, earned, onClosedWithoutReward] {
        if (!*earned && self.Get() && onClosedWithoutReward) onClosedWithoutReward();
      });
}

void AdManager::ShowNoVideoAlert(std::function<void()> onOk, std::function<void()> onDismiss) {
  pc::Dialogs* dialogs = services().dialogs;
  if (!dialogs) {
    // Nowhere to ask: carry on as if the player had read it.
    pc::Log("Video: No video ads available at this moment!");
    if (onOk) onOk();
    return;
  }
  dialogs->ShowAlert({.title = "Video",
                      .message = "No video ads available at this moment!",
                      .button = "OK",
                      .onOk = std::move(onOk),
                      .onDismiss = std::move(onDismiss)});
}

}  // namespace game
