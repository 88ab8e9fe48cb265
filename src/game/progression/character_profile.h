#pragma once
// An entry of the character catalogue: who can be an opponent, who is won
// through the gift track.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage.h"

namespace game {

struct CharacterProfile {
  int32_t id = 0;
  std::string name;   ///< template name: loaded from "Characters/" + name
  bool gift = false;  ///< won through the gift track

  int32_t ID() const { return id; }
  const std::string& Name() const { return name; }
  bool Gift() const { return gift; }
};

/// The catalogue as characters.json gives it: {"playerProfile": id,
/// "characters": [{"id", "name", "gift"}]}. Throws pc::DataError on duplicate
/// ids, empty names, or a player profile id missing from the list.
struct CharacterCatalogue {
  std::vector<CharacterProfile> opponentProfiles;
  CharacterProfile playerProfile;

  static CharacterCatalogue Load(const pc::DataNode& node);
};

}  // namespace game
