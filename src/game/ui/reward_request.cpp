/*
 * Passes reward video and interstitial requests to the AdManager, with the fallbacks for a missing
 * manager or video and the delays in real time.
 */
#include "game/ui/reward_request.h"

#include "game/match/game_manager.h"
#include "game/presentation/haptic_manager.h"
#include "game/services/analytics_social.h"
#include "game/ui/util.h"

namespace game {

bool RequestRewardVideo(AdManager::RewardType type, std::function<void(AdManager::RewardType)> onRewarded,
                        std::function<void()> onClosedWithoutReward, std::function<void()> onNoticeClosed,
                        bool logPlacement) {
  HapticManager::HaptickHeavy();
  AdManager* ads = AdManager::Instance();
  const bool started = ads && ads->ShowRewardVideo(type, std::move(onRewarded), std::move(onClosedWithoutReward));
  if (!started) {
    // The same callback is handed over twice to cover both arguments of the notice. Without a
    // manager there is no notice, so it runs at once and the caller can still go on.
    if (ads)
      ads->ShowNoVideoAlert(onNoticeClosed, onNoticeClosed);
    else if (onNoticeClosed)
      onNoticeClosed();
  }
  if (logPlacement)
    if (SocialAnalytics* social = SocialAnalytics::Instance()) social->Log(AdManager::RewardTypeName(type));
  return started;
}

pc::DelayedCallHandle ShowAfterDeclineDelay(pc::World& world, const pc::Ref<pc::Button>& button,
                                            std::function<bool()> stillWanted) {
  AdManager* ads = AdManager::Instance();
  return world.DelayedCall(
      ads ? ads->NoThxDelay() : 0,
      [button, stillWanted = std::move(stillWanted)] {
        if (!stillWanted || stillWanted()) Util::ShowButton(button, true);
      },
      pc::TimeMode::Real);
}

void AttemptInterstitialLater(pc::World& world, float seconds) {
  world.DelayedCall(
      seconds,
      [] {
        // The manager is looked up and the game count read when the delay ends, so games played in
        // between are included.
        if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial(GameManager::gameCount());
      },
      pc::TimeMode::Real);
}

}  // namespace game
