// Creating and rebuilding the two fighters. The fighter component, its head
// and the character templates arrive with the fighters; until then no fighter
// exists and nothing here pretends otherwise.
#include "game/match/game_manager.h"

namespace game {

void GameManager::InitPlayer() {
  // Built from the unlocked or default profile once the fighter component exists.
}

void GameManager::InitOpponent() {
  // Built from the current level's character once the fighter component exists.
}

void GameManager::LoadPlayerPhoto() {
  // Needs the player fighter's character id; no fighter exists yet.
}

void GameManager::RefreshGameProgress(float /*oppHealthLevel*/) {
  if (!player() || !opponent()) return;
  // With both fighters present the health bars show their currentHp; that read
  // needs the fighter component and joins with it.
}

const game::CharacterProfile* GameManager::FindCharacterPrefById(int32_t id) const {
  for (const auto& p : scene_.opponentProfiles)
    if (p.gift && p.id == id) return &p;
  return nullptr;
}

}  // namespace game
