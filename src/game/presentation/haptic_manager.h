#pragma once
// The game's five haptic pulses. Every one is silent while the player has
// switched haptics off in the settings (the record's `haptic`).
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
