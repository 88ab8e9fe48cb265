// Gift characters: which one the player fights as, and unlocking the next.
#include "game/match/game_manager.h"
#include "game/progression/character_gifts.h"
#include "platform/trace.h"

namespace game {

const game::CharacterProfile* GameManager::FindUnlockedPlayer() const {
  // A fresh record's id names no gift character, so the default one plays.
  return character_gifts::FindUnlocked(scene_.opponentProfiles, playerData_.UnlockedCharId());
}

bool GameManager::IsCharacterAvailableToUnlock() const {
  return character_gifts::IsCharacterAvailableToUnlock(scene_.opponentProfiles, playerData_.UnlockedCharId());
}

int32_t GameManager::NextUnlockableChar() const {
  return character_gifts::NextUnlockableChar(scene_.opponentProfiles, playerData_.UnlockedCharId());
}

void GameManager::UnlockGift() {
  const int32_t id = character_gifts::UnlockGift(playerData_, scene_.opponentProfiles);
  pc::TraceEvent("gift", [&] { return pc::TraceFields{{"event", "unlocked"}, {"characterId", id}}; });
  Save();
}

}  // namespace game
