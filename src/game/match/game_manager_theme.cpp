// Arena themes: the environment of the current stage.
#include "game/match/game_manager.h"

namespace game {

void GameManager::LoadTheme(bool /*reset*/) {
  // The arena step picks the stage's theme and loads its environment here.
}

}  // namespace game
