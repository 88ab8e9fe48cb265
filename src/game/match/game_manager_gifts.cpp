// Gift characters: which one the player fights as.
#include "game/match/game_manager.h"

namespace game {

const game::CharacterProfile* GameManager::FindUnlockedPlayer() const {
  // A fresh record's id names no gift character, so the default one plays.
  return FindCharacterPrefById(playerData_.UnlockedCharId());
}

}  // namespace game
