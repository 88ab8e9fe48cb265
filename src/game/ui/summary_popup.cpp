/*
 * Shows the coins of a finished championship and pays them. Show works out the summary, fills the
 * rows and keeps the sum in totalCoins_, which the claim button pays later, so Show has to run
 * before a payout. A win offers the video button and a delayed no-thanks button; a loss offers the
 * claim button alone.
 */
#include "game/ui/summary_popup.h"

#include "game/match/game_manager.h"
#include "game/presentation/haptic_manager.h"
#include "game/progression/coin_rewards.h"
#include "game/ui/coin_payout.h"
#include "game/ui/reward_request.h"
#include "game/ui/util.h"
#include "platform/trace.h"

namespace game {

SummaryPopup::SummaryPopup()
    : MultiplierPopup(AdManager::RewardType::COINS, "summary", "summary", "summary_video") {}

void SummaryPopup::Init() {
  Util::OnClick(claimBtn, RefAs<SummaryPopup>(), &SummaryPopup::OnClickClaim);
  InitButtons();
}

void SummaryPopup::Show() {
  GameManager* gm = director();
  if (!gm) return;
  PlayerData& record = GameManager::PlayerData();
  record.SetSummaryNoThanksPressed(false);
  Util::Show(failedBgImg, false);
  Util::Show(failedTxt, false);
  DrawMultiplier(coin_rewards::SummaryMultiplier);
  Util::ShowButton(noThanksBtn, false);

  const GameManager::Result result = gm->result();
  const bool won = result == GameManager::Result::CHAMPIONSHIP;
  // Worked out before ResetLevel below, which would otherwise change the rounds it reads.
  const coin_rewards::Summary summary =
      coin_rewards::SummaryOf(record, result, GameManager::SlapRework(), gm->RoundLoserPoints(2));
  if (pc::Text* title = titleTxt.Get()) title->SetText(won ? "CHAMPION" : "LOSER!");
  Util::Show(crossTxt, !won);
  if (won) {
    // The rounds are read; the next stage starts at its first level.
    gm->ResetLevel();
  } else {
    Util::Show(failedTxt, true);
    Util::Show(failedBgImg, true);
  }
  Util::ShowButton(rewardBtn, won);
  Util::ShowButton(claimBtn, !won);

  for (size_t i = 0; i < 3; ++i) {
    // Rounds 1 and 2 count as earned once their victory coins are above 0; the third goes by its
    // own flag, whatever its coins are.
    const bool earned = i < 2 ? summary.victory[i] > 0 : summary.round3Earned;
    result_rows::CountPoints(roundVicTxt[i].Get(), summary.victory[i], earned, colors);
    result_rows::CountPoints(roundBonusTxt[i].Get(), summary.bonus[i], summary.bonus[i] > 0, colors);
    result_rows::ShowShotType(roundShotTypeTxt[i].Get(), bonusTypeBg[i].Get(), summary.bonus[i]);
  }
  totalCoins_ = summary.total;
  result_rows::CountTotal(totalTxt.Get(), totalCoins_, gm->AudioManager());

  gameObject().SetActive(true);
  SetAlpha(0);
  FadeIn();
  // Drops a reveal still waiting from an earlier Show, so that the no-thanks button cannot turn up
  // on a lost summary.
  noThanksCall_.Kill();
  if (won) RevealNoThanksLater();
  result_rows::Pulse(rewardBtn.Get());
  pc::TraceEvent("popup", [&] {
    return pc::TraceFields{{"name", name()}, {"event", "open"}, {"won", won}, {"total", totalCoins_},
                           {"multiplier", coinMultiplier_}};
  });
}

void SummaryPopup::OnClickNoThanks() {
  PayTotal();
  Hide();
}

void SummaryPopup::OnClickClaim() {
  HapticManager::HaptickHeavy();
  // Closes first, then pays; without a game manager the popup still goes, but nothing is paid.
  Close();
  if (GameManager* gm = director()) PayCoins(*gm, totalCoins_, GetComponent<pc::RectTransform>(), "summary_claim");
  AttemptInterstitialLater(world(), 1);
}

}  // namespace game
