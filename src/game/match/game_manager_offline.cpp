// App lifecycle hooks: where idle earnings start and end.
#include "game/match/game_manager.h"

namespace game {

void GameManager::OnApplicationPause(bool /*pause*/) {
  // The idle-earnings step stamps the record's sleepTime here.
}

void GameManager::OnApplicationQuit() {
  // The idle-earnings step stamps the record's sleepTime here.
  Save();
}

void GameManager::OnApplicationFocus(bool /*focused*/) {}

}  // namespace game
