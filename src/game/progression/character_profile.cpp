/*
 * Builds the character catalogue from JSON, checking each entry as it is read and then resolving
 * the player's id against the finished list.
 */
#include "game/progression/character_profile.h"

#include <set>

namespace game {

CharacterCatalogue CharacterCatalogue::Load(const pc::DataNode& node) {
  CharacterCatalogue c;
  pc::DataNode list = node["characters"];
  std::set<int32_t> ids;
  for (size_t i = 0; i < list.Size(); ++i) {
    pc::DataNode e = list[i];
    CharacterProfile p{.id = e["id"].Int(), .name = e["name"].String(), .gift = e.Bool("gift", false)};
    if (p.name.empty()) e["name"].Fail("must not be empty");
    // insert() reports through `second` whether the id was new.
    if (!ids.insert(p.id).second) e["id"].Fail("duplicate character id " + std::to_string(p.id));
    c.opponentProfiles.push_back(std::move(p));
  }
  int32_t playerId = node["playerProfile"].Int();
  bool found = false;
  for (const auto& p : c.opponentProfiles)
    if (p.id == playerId) {
      // A copy: the player's entry also stays in `opponentProfiles`, which is why two entries are
      // needed to leave one opponent.
      c.playerProfile = p;
      found = true;
    }
  if (!found) node["playerProfile"].Fail("names no character of the list");
  // An opponent other than the player must always exist.
  if (c.opponentProfiles.size() < 2) list.Fail("needs at least two characters");
  return c;
}

}  // namespace game
