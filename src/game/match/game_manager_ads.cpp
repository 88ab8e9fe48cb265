// Start-up of the ad service: once the home screen is up, the director waits
// for the service and starts it.
#include "game/combat/ai_manager.h"
#include "game/match/game_manager.h"
#include "game/services/ad_manager.h"
#include "platform/log.h"

namespace game {

namespace {
/// The service is made with the scene; a scene without one plays without ads.
constexpr float kAdManagerWaitSeconds = 10;
}  // namespace

void GameManager::WaitForAdManager() { StartCoroutine("WaitUntilAdManager", WaitUntilAdManager()); }

pc::Routine GameManager::WaitUntilAdManager() {
  pc::Log("*** WaitUntilAdManager ***");
  const double giveUpAt = time().realtime + kAdManagerWaitSeconds;
  while (!AdManager::Instance()) {
    if (time().realtime >= giveUpAt) {
      pc::LogWarning("no ad service in this scene; the game plays without ads");
      co_return;
    }
    co_await pc::NextFrame{};
  }
  AdManager* ads = AdManager::Instance();
  ads->Init(playerData_.GDPRConfirmed(), playerData_.PlayerConsent());
  if (scene_.aiManager) {
    pc::Ref<game::AIManager> ai = scene_.aiManager->RefAs<game::AIManager>();
    ads->dataEvent.AddListener([ai](const std::string& data) {
      if (game::AIManager* m = ai.Get()) m->OnLoad(data);
    });
  }
}

}  // namespace game
