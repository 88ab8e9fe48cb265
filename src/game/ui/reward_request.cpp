#include "game/ui/reward_request.h"

#include "game/presentation/haptic_manager.h"
#include "game/services/analytics_social.h"

namespace game {

bool RequestRewardVideo(AdManager::RewardType type, std::function<void(AdManager::RewardType)> onRewarded,
                        std::function<void()> onClosedWithoutReward, std::function<void()> onNoticeClosed,
                        bool logPlacement) {
  HapticManager::HaptickHeavy();
  AdManager* ads = AdManager::Instance();
  const bool started = ads && ads->ShowRewardVideo(type, std::move(onRewarded), std::move(onClosedWithoutReward));
  if (!started) {
    if (ads)
      ads->ShowNoVideoAlert(onNoticeClosed, onNoticeClosed);
    else if (onNoticeClosed)
      onNoticeClosed();
  }
  if (logPlacement)
    if (SocialAnalytics* social = SocialAnalytics::Instance()) social->Log(AdManager::RewardTypeName(type));
  return started;
}

}  // namespace game
