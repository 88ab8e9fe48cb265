// Start-up of the ad service, as far as there is one.
#include "game/match/game_manager.h"
#include "platform/log.h"

namespace game {

void GameManager::WaitForAdManager() { pc::Log("*** WaitUntilAdManager ***"); }

}  // namespace game
