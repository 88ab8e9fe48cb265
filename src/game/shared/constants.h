#pragma once
// Text and number constants shared across the game: the rewarded-video
// placement names each requester logs (each equal to its own name), and the
// factor from metres to the distance the ruler shows.
#include <cstdint>

namespace game {

struct Constants {
  static constexpr const char* CHARACTER_REWARD_PROGRESS = "CHARACTER_REWARD_PROGRESS";
  static constexpr const char* CHARACTER_REWARD_CLAIM = "CHARACTER_REWARD_CLAIM";
  static constexpr const char* CONTINUE_REWARD = "CONTINUE_REWARD";
  static constexpr const char* SUMMARY_MULTIPLIER_CLAIM_REWARD = "SUMMARY_MULTIPLIER_CLAIM_REWARD";
  static constexpr const char* HEALTH_REWARD = "HEALTH_REWARD";
  static constexpr const char* POWER_REWARD = "POWER_REWARD";
  static constexpr const char* OFFLINE_REWARD = "OFFLINE_REWARD";
  static constexpr const char* ONE_SLAP_REWARD = "ONE_SLAP_REWARD";
  static constexpr const char* POWER_SLAP_REWARD = "POWER_SLAP_REWARD";
  static constexpr const char* HELMET_REWARD = "HELMET_REWARD";
  static constexpr const char* RETRY_GIFT_REWARD = "RETRY_GIFT_REWARD";
  static constexpr const char* XCOINS_REWARD = "XCOINS_REWARD";
  static constexpr int32_t DISTANCE_MULTIPLIER = 5;
};

}  // namespace game
