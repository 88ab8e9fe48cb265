#pragma once
// How every reward button asks for its video: a heavy pulse, the request,
// the "Video" notice when none is ready, and the placement logged either way.
#include <functional>

#include "game/services/ad_manager.h"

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

}  // namespace game
