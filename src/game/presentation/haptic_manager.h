#pragma once
// The game's five haptic pulses. Every one is silent while the player has
// switched haptics off in the settings (the record's `haptic`).
#include "platform/scene.h"

namespace pc {
class Haptics;
}

namespace game {

class PlayerData;

class HapticManager {
 public:
  HapticManager() = delete;

  static void HaptickLight();
  static void HaptickMedium();
  static void HaptickHeavy();
  static void HapticSuccess();
  static void HapticFailure();
  /// A medium pulse every frame (the first at once) until `duration` seconds
  /// of `world`'s game time have passed: slow motion stretches it. `world`
  /// must outlive the routine (whoever starts it lives in that world).
  static pc::Routine ContinousHaptic(const pc::World& world, float duration);

  /// The device pulses go to; the main scene sets it, null silences them.
  /// Not owned; it must outlive its use (the services table does).
  static void SetDevice(pc::Haptics* device) { device_ = device; }
  /// The record whose `haptic` switch the pulses obey (the director's); null
  /// silences them. Not owned; it must outlive its use.
  static void SetRecord(const PlayerData* record) { record_ = record; }

 private:
  static inline pc::Haptics* device_ = nullptr;
  static inline const PlayerData* record_ = nullptr;
};

}  // namespace game
