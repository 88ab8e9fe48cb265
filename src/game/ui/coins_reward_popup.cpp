#include "game/ui/coins_reward_popup.h"

#include "game/match/game_manager.h"
#include "game/presentation/haptic_manager.h"
#include "game/progression/coin_rewards.h"
#include "game/progression/level_manager.h"
#include "game/ui/coin_payout.h"
#include "game/ui/reward_request.h"
#include "game/ui/util.h"
#include "platform/trace.h"

namespace game {

void CoinsRewardPopup::Init() {
  if (!wired_) {
    wired_ = true;
    pc::Ref<CoinsRewardPopup> self = RefAs<CoinsRewardPopup>();
    auto wire = [&](const pc::Ref<pc::Button>& b, void (CoinsRewardPopup::*handler)()) {
      if (pc::Button* button = b.Get())
        button->onClick.AddListener([self, handler] {
          if (CoinsRewardPopup* p = self.Get()) (p->*handler)();
        });
    };
    wire(rewardBtn, &CoinsRewardPopup::OnClickReward);
    wire(noThanksBtn, &CoinsRewardPopup::OnClickNoThanks);
  }
  gameObject().SetActive(false);
}

void CoinsRewardPopup::Show(int32_t roundVicPoints, int32_t roundBonusPoints) {
  GameManager* gm = director();
  if (!gm) return;
  if (auto* rect = GetComponent<pc::RectTransform>()) {
    const bool streak = GameManager::GameMode() != GameManager::Mode::LINEAR_WITHOUT_STREAK;
    rect->SetAnchoredPosition({rect->AnchoredPosition().x, streak ? withStreakY : withoutStreakY});
  }
  Util::ShowButton(rewardBtn, false);
  const PlayerData& record = GameManager::PlayerData();
  const LevelManager* levels = gm->LevelManager();
  const Level* level = levels ? levels->currentLevel() : nullptr;
  const int32_t number = levels ? levels->ContinuousLevelNumber(record.StageId(), level ? level->id : 0) : 0;
  if (pc::Text* title = titleTxt.Get()) title->SetText(coin_rewards::RoundCoinsTitle(number));
  GameManager::PlayerData().SetSummaryNoThanksPressed(false);
  coinMultiplier_ = coin_rewards::RoundCoinsMultiplier(result_rows::DrawR(world()));
  result_rows::ShowMultiplier(rewardBtn.Get(), coinMultiplier_);
  Util::ShowButton(noThanksBtn, false);
  noThanksCall_.Kill();

  result_rows::CountPoints(roundVicTxt.Get(), roundVicPoints, roundVicPoints > 0, colors);
  result_rows::CountPoints(roundBonusTxt.Get(), roundBonusPoints, roundBonusPoints > 0, colors);
  result_rows::ShowShotType(roundShotTypeTxt.Get(), bonusTypeBg.Get(), roundBonusPoints);
  totalCoins_ = coin_rewards::RoundTotal(roundVicPoints, roundBonusPoints);
  result_rows::CountTotal(totalTxt.Get(), totalCoins_, gm->AudioManager());

  gameObject().SetActive(true);
  SetAlpha(0);
  FadeIn();
  if (pc::Button* b = rewardBtn.Get()) b->transform().SetLocalScale({1, 1, 1});
  result_rows::Pulse(rewardBtn.Get());
  pc::TraceEvent("popup", [&] {
    return pc::TraceFields{{"name", "coins_reward"}, {"event", "open"}, {"title", titleTxt.Get() ? titleTxt.Get()->GetText() : ""},
                           {"total", totalCoins_}, {"multiplier", coinMultiplier_}};
  });
}

void CoinsRewardPopup::EnableReward() {
  Util::ShowButton(rewardBtn, true);
  noThanksCall_.Kill();
  AdManager* ads = AdManager::Instance();
  noThanksCall_ = world().DelayedCall(
      ads ? ads->NoThxDelay() : 0,
      [self = RefAs<CoinsRewardPopup>()] {
        if (CoinsRewardPopup* p = self.Get()) Util::ShowButton(p->noThanksBtn, true);
      },
      pc::TimeMode::Real);
}

void CoinsRewardPopup::Pay(int32_t coins, const char* reason) {
  if (GameManager* gm = director()) PayCoins(*gm, coins, GetComponent<pc::RectTransform>(), reason);
}

void CoinsRewardPopup::OnClickReward() {
  const bool started =
      RequestRewardVideo(AdManager::RewardType::XCOINS_REWARD, [self = RefAs<CoinsRewardPopup>()](AdManager::RewardType t) {
        if (CoinsRewardPopup* p = self.Get()) p->OnRewarded(t);
      });
  if (started) Util::ShowButton(rewardBtn, false);
  HapticManager::HaptickHeavy();
}

void CoinsRewardPopup::OnRewarded(AdManager::RewardType rewardType) {
  if (rewardType != AdManager::RewardType::XCOINS_REWARD) return;
  Pay(coin_rewards::Multiplied(totalCoins_, coinMultiplier_), "round_coins_video");
  Hide();
  if (GameManager* gm = director()) gm->PlayConfetti();
}

void CoinsRewardPopup::OnClickNoThanks() {
  HapticManager::HaptickHeavy();
  GameManager::PlayerData().SetSummaryNoThanksPressed(true);
  Pay(totalCoins_, "round_coins");
  Hide();
  world().DelayedCall(
      0.5f, [] { if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial(GameManager::gameCount()); },
      pc::TimeMode::Real);
}

void CoinsRewardPopup::Hide() {
  HideWithoutCallback();
  onClosePopupEvent.Invoke();
}

void CoinsRewardPopup::HideWithoutCallback() {
  noThanksCall_.Kill();
  if (!gameObject().ActiveSelf()) return;
  gameObject().SetActive(false);
  pc::TraceEvent("popup", [&] { return pc::TraceFields{{"name", "coins_reward"}, {"event", "close"}}; });
}

void CoinsRewardPopup::Activate() {
  gameObject().SetActive(true);
  pc::TraceEvent("popup", [&] { return pc::TraceFields{{"name", "coins_reward"}, {"event", "open"}}; });
}

}  // namespace game
