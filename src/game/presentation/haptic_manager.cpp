/*
 * Sends haptic pulses through one gate that needs a device, a record and the player's consent. The
 * switch is read at each pulse, so turning it off also quiets a continuous haptic already running.
 */
#include "game/presentation/haptic_manager.h"

#include "game/progression/player_data.h"
#include "platform/haptics.h"

namespace game {

namespace {

void Pulse(pc::Haptics* device, const PlayerData* record, pc::Haptics::Kind kind) {
  if (device && record && record->Haptic()) device->Pulse(kind);
}

}  // namespace

void HapticManager::HaptickLight() { Pulse(device_, record_, pc::Haptics::Kind::Light); }
void HapticManager::HaptickMedium() { Pulse(device_, record_, pc::Haptics::Kind::Medium); }
void HapticManager::HaptickHeavy() { Pulse(device_, record_, pc::Haptics::Kind::Heavy); }
void HapticManager::HapticSuccess() { Pulse(device_, record_, pc::Haptics::Kind::Success); }
void HapticManager::HapticFailure() { Pulse(device_, record_, pc::Haptics::Kind::Failure); }

pc::Routine HapticManager::ContinousHaptic(const pc::World& world, float duration) {
  float timer = 0;
  // With frames of 0.02 s, a duration of 0.05 pulses three times, at 0, 0.02 and 0.04; zero gives
  // none.
  while (timer < duration) {
    HaptickMedium();
    co_await pc::NextFrame();
    timer += world.time().deltaTime;
  }
}

}  // namespace game
