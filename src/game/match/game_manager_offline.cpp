// App lifecycle hooks of the director, and the idle period they stamp.
#include "game/match/game_manager.h"
#include "game/progression/offline_coins_manager.h"
#include "game/ui/offline_coins_popup.h"
#include "game/ui/ui_manager.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/trace.h"

namespace game {

double GameManager::CurrentTimeInMinutes() {
  pc::UtcClock* clock = instance_ ? instance_->services().clock : nullptr;
  return clock ? clock->NowMinutes() : 0;
}

void GameManager::SaveOfflineTimestamp(bool claimed) {
  if (!claimed) return;
  playerData_.SetSleepTime(CurrentTimeInMinutes());
  playerData_.SetOfflineCoinsClaimed(false);
  pc::TraceEvent("offline", [&] { return pc::TraceFields{{"event", "period"}, {"sleepTime", playerData_.SleepTime()}}; });
  Save();
}

void GameManager::ShowOfflineCoins(const std::string& /*arg*/) {
  if (playerData_.SleepTime() == 0) {
    SaveOfflineTimestamp(true);  // the first run: the first idle period starts now
    return;
  }
  game::OfflineCoinsManager* idle = scene_.offlineCoinsManager;
  if (!idle) return;
  const auto offer = idle->OfferFor(playerData_.OfflineLevel(), playerData_.SleepTime(), CurrentTimeInMinutes());
  pc::TraceEvent("offline", [&] {
    return pc::TraceFields{{"event", "offer"}, {"minutes", offer.minutes}, {"coins", offer.coins}, {"shown", offer.show}};
  });
  if (offer.show && scene_.uiManager && scene_.uiManager->offlineCoinsPopup)
    scene_.uiManager->offlineCoinsPopup->Show(offer.coins);
}

void GameManager::OnApplicationPause(bool pause) {
  if (playerData_.SleepTime() == 0) {
    SaveOfflineTimestamp(true);
  } else if (pause) {
    SaveOfflineTimestamp(playerData_.OfflineCoinsClaimed());
  }
  // Whatever was stamped, a phone may not come back: what the player has is written.
  if (pause) Save();
}

// However the app goes away (the quit command, Escape on home, the window, a
// signal), the idle period is stamped and the record is written.
void GameManager::OnApplicationQuit() {
  SaveOfflineTimestamp(playerData_.OfflineCoinsClaimed());
  Save();
}

}  // namespace game
