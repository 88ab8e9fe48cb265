#include "game/presentation/haptic_manager.h"

#include "game/match/game_manager.h"
#include "platform/haptics.h"

namespace game {

namespace {

void Pulse(pc::Haptics* device, pc::Haptics::Kind kind) {
  if (device && GameManager::PlayerData().Haptic()) device->Pulse(kind);
}

}  // namespace

void HapticManager::HaptickLight() { Pulse(device_, pc::Haptics::Kind::Light); }
void HapticManager::HaptickMedium() { Pulse(device_, pc::Haptics::Kind::Medium); }
void HapticManager::HaptickHeavy() { Pulse(device_, pc::Haptics::Kind::Heavy); }
void HapticManager::HapticSuccess() { Pulse(device_, pc::Haptics::Kind::Success); }
void HapticManager::HapticFailure() { Pulse(device_, pc::Haptics::Kind::Failure); }

}  // namespace game
