// Start-up of the ad service and the cross-promotion widget.
#include "game/match/game_manager.h"
#include "platform/log.h"

namespace game {

void GameManager::WaitForAdManager() {
  pc::Log("*** WaitUntilAdManager ***");
  // The ad step waits here for its manager, starts it with the record's consent
  // answers and hands remote "stage_config" to the opponent model.
}

void GameManager::StartCrossPromo() {
  // The cross-promotion widget belongs to the ad service and starts with it.
}

}  // namespace game
