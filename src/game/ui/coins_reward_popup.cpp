/*
 * Fills the card with a won round's coins and controls when its buttons appear. Show sets the
 * rows, the total and the multiplier with both buttons hidden, and EnableReward must follow before
 * the player can choose. Activate only brings the object back, so a card put aside for the gift
 * boxes returns with the same total and multiplier.
 */
#include "game/ui/coins_reward_popup.h"

#include "game/match/game_manager.h"
#include "game/progression/coin_rewards.h"
#include "game/progression/level_manager.h"
#include "game/ui/reward_request.h"
#include "game/ui/util.h"
#include "platform/trace.h"

namespace game {

CoinsRewardPopup::CoinsRewardPopup()
    : MultiplierPopup(AdManager::RewardType::XCOINS_REWARD, "coins_reward", "round_coins", "round_coins_video") {}

void CoinsRewardPopup::Show(int32_t roundVicPoints, int32_t roundBonusPoints) {
  GameManager* gm = director();
  if (!gm) return;
  if (auto* rect = GetComponent<pc::RectTransform>()) {
    // Every mode but LINEAR_WITHOUT_STREAK gets the higher place; x stays as laid out.
    const bool streak = GameManager::GameMode() != GameManager::Mode::LINEAR_WITHOUT_STREAK;
    rect->SetAnchoredPosition({rect->AnchoredPosition().x, streak ? withStreakY : withoutStreakY});
  }
  Util::ShowButton(rewardBtn, false);
  PlayerData& record = GameManager::PlayerData();
  const LevelManager* levels = gm->LevelManager();
  const Level* level = levels ? levels->currentLevel() : nullptr;
  // Without a level manager the title is made for number 0; with one but no current level, level
  // id 0 is looked up.
  const int32_t number = levels ? levels->ContinuousLevelNumber(record.StageId(), level ? level->id : 0) : 0;
  const std::string title = coin_rewards::RoundCoinsTitle(number);
  if (pc::Text* t = titleTxt.Get()) t->SetText(title);
  record.SetSummaryNoThanksPressed(false);
  DrawMultiplier(coin_rewards::RoundCoinsMultiplier);
  Util::ShowButton(noThanksBtn, false);
  // A decline button still waiting from an earlier showing must not appear early on this one.
  noThanksCall_.Kill();

  result_rows::CountPoints(roundVicTxt.Get(), roundVicPoints, roundVicPoints > 0, colors);
  result_rows::CountPoints(roundBonusTxt.Get(), roundBonusPoints, roundBonusPoints > 0, colors);
  result_rows::ShowShotType(roundShotTypeTxt.Get(), bonusTypeBg.Get(), roundBonusPoints);
  totalCoins_ = coin_rewards::RoundTotal(roundVicPoints, roundBonusPoints);
  result_rows::CountTotal(totalTxt.Get(), totalCoins_, gm->AudioManager());

  gameObject().SetActive(true);
  // The fade starts from the present opacity, so a card shown before would otherwise open at full
  // strength with no fade.
  SetAlpha(0);
  FadeIn();
  // An earlier pulse may have left the button at another size, so the new one starts from full
  // scale.
  if (pc::Button* b = rewardBtn.Get()) b->transform().SetLocalScale({1, 1, 1});
  result_rows::Pulse(rewardBtn.Get());
  pc::TraceEvent("popup", [&] {
    return pc::TraceFields{{"name", name()}, {"event", "open"}, {"title", title}, {"total", totalCoins_},
                           {"multiplier", coinMultiplier_}};
  });
}

void CoinsRewardPopup::EnableReward() {
  Util::ShowButton(rewardBtn, true);
  RevealNoThanksLater();
}

// The coins are paid before the card closes. The delayed ad attempt is given the world, not this
// popup, which is hidden by then.
void CoinsRewardPopup::OnClickNoThanks() {
  PayTotal();
  Hide();
  AttemptInterstitialLater(world(), 0.5f);
}

void CoinsRewardPopup::Activate() {
  gameObject().SetActive(true);
  pc::TraceEvent("popup", [&] { return pc::TraceFields{{"name", name()}, {"event", "open"}}; });
}

}  // namespace game
