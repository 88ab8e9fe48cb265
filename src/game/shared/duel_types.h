#pragma once
// The value types of the duel every folder speaks: a slap's grade and force,
// the camera's views, the outcome of a round, the game mode, the settings
// popup's social links, and the graded slap the meter hands to the director.
// The numbers are the stored integers. The director names them too
// (GameManager::HitType and so on), as the design spells them.
#include <cstdint>

namespace game {

enum class HitType : int32_t { PERFECT = 0, GREAT = 1, GOOD = 2, NONE = 3, POWER_SLAP = 4, ONE_SLAP = 5 };
enum class HitForce : int32_t { LOW = 0, MEDIUM = 1, HIGH = 2, KILL = 3 };
enum class CameraView : int32_t { FRONT = 0, PLAYER = 1, OPPONENT = 2, WIN = 3, CHAMPIONSHIP = 4 };
enum class Result : int32_t { SUCCESS = 0, FAILED = 1, CHAMPIONSHIP = 2 };
enum class Mode : int32_t { NORMAL = 0, LINEAR_WITH_STREAK = 1, LINEAR_WITHOUT_STREAK = 2 };
enum class SocialMedia : int32_t { TWITTER = 0, INSTAGRAM = 1, FACEBOOK = 2, YOUTUBE = 3, BRIGHTFORK = 4 };

/// The player's slap as the meter graded it, handed to the director in one piece.
struct SlapGrade {
  HitType hitType = HitType::NONE;
  HitForce hitForce = HitForce::MEDIUM;
  float hitSpotDistance = 0;  ///< canvas units from the sweet spot; 0 on the weakest row
  bool slowMotionOn = false;  ///< a knock-out by this slap runs in slow motion
  bool operator==(const SlapGrade&) const = default;
};

}  // namespace game
