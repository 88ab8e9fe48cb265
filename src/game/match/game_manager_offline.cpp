// App lifecycle hooks of the director.
#include "game/match/game_manager.h"

namespace game {

// However the app goes away (the quit command, Escape on home, the window, a
// signal), the record is written first.
void GameManager::OnApplicationQuit() { Save(); }

}  // namespace game
