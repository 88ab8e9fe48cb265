#pragma once
// How every reward button asks for its video: a heavy pulse, the request,
// the "Video" notice when none is ready, and the placement logged either way.
#include <functional>

#include "game/services/ad_manager.h"
#include "platform/ref.h"
#include "platform/scene.h"
#include "platform/ui_controls.h"

namespace game {

/// Asks for the video of `type`. True when one started: `onRewarded` gets the
/// type once it is earned, `onClosedWithoutReward` (may be empty) runs when it
/// ends without one. False when none was ready: the "Video" notice shows
/// (`onNoticeClosed`, may be empty, runs however it is closed). The placement
/// is logged to the social service unless `logPlacement` is false (the idle
/// earnings log none).
bool RequestRewardVideo(AdManager::RewardType type, std::function<void(AdManager::RewardType)> onRewarded,
                        std::function<void()> onClosedWithoutReward = {}, std::function<void()> onNoticeClosed = {},
                        bool logPlacement = true);

/// Shows `button` once the decline delay has passed (AdManager's NoThxDelay,
/// in real seconds), so that the video button is seen first. Kill the handle
/// to cancel; `stillWanted` (may be empty) is asked when the delay is over.
pc::DelayedCallHandle ShowAfterDeclineDelay(pc::World& world, const pc::Ref<pc::Button>& button,
                                            std::function<bool()> stillWanted = {});
/// An interstitial is attempted `seconds` of real time from now (the ad
/// manager's pacing decides whether one shows).
void AttemptInterstitialLater(pc::World& world, float seconds);

}  // namespace game
