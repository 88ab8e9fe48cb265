#pragma once
// Every coin the game grants goes through one door: the balance grows, the
// coins fly from where they were won into the HUD counter, the grant is
// traced with its reason, and the record is saved at once.
#include <cstdint>
#include <string_view>

#include "platform/ui_canvas.h"

namespace game {

class GameManager;

/// Adds `gain` coins (saturating; nothing for 0 or less) with the coin flight
/// from the centre of `from` (the HUD's own coin when null); emits "coins"
/// {"delta", "balance", "reason"} and saves.
void PayCoins(GameManager& director, int32_t gain, const pc::RectTransform* from, std::string_view reason);

}  // namespace game
