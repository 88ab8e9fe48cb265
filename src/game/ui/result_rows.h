#pragma once
// What the two coin popups share: points rows coloured by whether they pay
// and counted up, the shot-type label with its background, the total, the
// video multiplier under the video button, and the pulse.
#include <cstdint>

#include "platform/math.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_text.h"

namespace game {
class AudioManager;
}

namespace game::result_rows {

/// Colours of the points rows: coins earned, or none.
struct RowColors {
  pc::Color coins = pc::Color::Hex(0xFFD23F);
  pc::Color noCoins = pc::Color::Hex(0x8A8FA3);
};

/// Colours `label` (coins when `earned`) and counts it from 0 to `value` over
/// 1 s, ending as "+{value:00}" (40 as +40, 0 as +00).
void CountPoints(pc::Text* label, int32_t value, bool earned, const RowColors& colors);
/// Counts the total from 0 over 1 s, ending as three digits at least (070);
/// the coins' ping rings as it starts (through `audio`, may be null).
void CountTotal(pc::Text* label, int32_t total, AudioManager* audio);
/// The shot type of `bonus` on `label`; `background` shows only when that text is not blank.
void ShowShotType(pc::Text* label, pc::Graphic* background, int32_t bonus);
/// "{m}X" on the label "CoinMultiplierTxt" below the video button.
void ShowMultiplier(pc::Button* rewardBtn, int32_t multiplier);
/// The button swells to 110 % and back, without end.
void Pulse(pc::Button* button);
/// A fresh draw of r in 0..99 from the run's random numbers (0 without them).
int32_t DrawR(pc::World& world);

}  // namespace game::result_rows
