#pragma once
// Character files: each assets/characters/<Name>.json describes one fighter
// (proportions, colours, hair, accessories, table height, where it stands)
// and becomes the template "Characters/<Name>" that the director instantiates.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/progression/character_profile.h"
#include "platform/animation.h"
#include "platform/puppet.h"
#include "platform/math.h"
#include "platform/storage.h"

namespace pc {
class Resources;
}

namespace game {

/// One character file.
struct CharacterTemplate {
  struct Proportions {
    float height = 1, shoulders = 1, belly = 1, head = 1, arms = 1, legs = 1;
  };
  struct Colors {
    pc::Color skin, hair, shirt, pants, shoes;
  };
  struct Accessory {
    std::string kind;  ///< "cap", "beard", "glasses", ... (kAccessoryKinds)
    pc::Color color;
  };

  int32_t id = 0;
  std::string name;         ///< template name, as the catalogue gives it
  std::string displayName;  ///< shown in the HUD
  float tablePosition = 1;  ///< table height scale that suits this fighter
  pc::Vec3 position{};      ///< where the template stands as the opponent
  pc::Vec3 rotation{};      ///< Euler degrees
  Proportions proportions;
  Colors colors;
  std::string hair = "short";  ///< kHairStyles
  std::vector<Accessory> accessories;
};

inline const std::vector<std::string> kHairStyles{"bald", "short", "long", "bun", "pigtails", "mohawk"};
inline const std::vector<std::string> kAccessoryKinds{
    "cap", "hardhat", "tiara", "earrings", "beanie", "beard", "headband", "freckles", "sunglasses", "dogtags",
    "glasses", "pearls", "hornhelmet", "chefhat", "moustache", "neckerchief", "gloves"};

/// Reads a character file. Throws pc::DataError naming the key for a missing
/// key, a bad colour ("#rrggbb"), an unknown hair style or accessory, or a
/// proportion outside 0.5..2.
CharacterTemplate LoadCharacterTemplate(const pc::DataNode& node);

/// The fighter's animation clips and controller (assets/animation/fighter.json).
/// Throws pc::DataError when the file is missing or malformed.
std::shared_ptr<const pc::AnimatorController> LoadFighterController(pc::Storage& storage, const std::string& path);

/// Reads "<charactersDir>/<name>.json" for every catalogue entry, checks it
/// (its id must match the catalogue's), and registers "Characters/<name>" with
/// `resources`. Throws pc::DataError on the first bad or missing file.
std::vector<CharacterTemplate> RegisterCharacterTemplates(pc::Resources& resources, pc::Storage& storage,
                                                          const std::vector<CharacterProfile>& catalogue,
                                                          const std::string& charactersDir,
                                                          std::shared_ptr<const pc::AnimatorController> controller);

}  // namespace game
