/*
 * Adds won coins to the player's record, starts the coin flight with the balance from before the
 * grant, then traces and saves the result.
 */
#include "game/ui/coin_payout.h"

#include <string>

#include "game/match/game_manager.h"
#include "game/shared/numeric.h"
#include "game/ui/ui_manager.h"
#include "platform/trace.h"

namespace game {

void PayCoins(GameManager& gm, int32_t gain, const pc::RectTransform* from, std::string_view reason) {
  if (gain <= 0) return;
  PlayerData& record = GameManager::PlayerData();
  const int32_t start = record.Coins();
  // The sum is made in 64 bits so it cannot overflow before it is capped: 2147483000 plus 1000
  // becomes 2147483647, and the trace then reports a delta of 647.
  record.SetCoins(SaturateToInt(int64_t{start} + gain));
  if (UIManager* ui = gm.UIManager()) {
    const pc::RectTransform* origin = from ? from : ui->coinIcon.Get();
    ui->GenerateCoin(origin ? origin->ScreenPosition() : pc::Vec2{}, static_cast<float>(start), gain, true, 10);
  }
  pc::TraceEvent("coins", [&] {
    return pc::TraceFields{{"delta", record.Coins() - start}, {"balance", record.Coins()}, {"reason", std::string(reason)}};
  });
  gm.Save();
}

}  // namespace game
