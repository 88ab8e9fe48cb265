#pragma once
// The small events components raise to one another. Listeners are added in
// code or bound when the scene is built.
#include <string>

#include "platform/event.h"

namespace game {

class GiftBox;

/// Carries one text (the remote "stage_config" variable, for one).
using DataEvent = pc::Event<std::string>;
/// The consent popup's answer: analytics allowed, advertising allowed.
using GDPREvent = pc::Event<bool, bool>;
/// The win-streak gift box the player claimed.
using WinStreakCompleteEvent = pc::Event<GiftBox&>;

}  // namespace game
