#include "game/ui/summary_popup.h"

#include "game/match/game_manager.h"
#include "game/presentation/haptic_manager.h"
#include "game/progression/coin_rewards.h"
#include "game/ui/coin_payout.h"
#include "game/ui/reward_request.h"
#include "game/ui/util.h"
#include "platform/trace.h"

namespace game {

namespace {
void TracePopup(const char* event) {
  pc::TraceEvent("popup", [&] { return pc::TraceFields{{"name", "summary"}, {"event", event}}; });
}
template <class T>
void ShowWidget(const pc::Ref<T>& w, bool show) {
  if (T* t = w.Get()) t->gameObject().SetActive(show);
}
}  // namespace

void SummaryPopup::Init() {
  if (!wired_) {
    wired_ = true;
    pc::Ref<SummaryPopup> self = RefAs<SummaryPopup>();
    auto wire = [&](const pc::Ref<pc::Button>& b, void (SummaryPopup::*handler)()) {
      if (pc::Button* button = b.Get())
        button->onClick.AddListener([self, handler] {
          if (SummaryPopup* p = self.Get()) (p->*handler)();
        });
    };
    wire(rewardBtn, &SummaryPopup::OnClickReward);
    wire(claimBtn, &SummaryPopup::OnClickClaim);
    wire(noThanksBtn, &SummaryPopup::OnClickNoThanks);
  }
  gameObject().SetActive(false);
}

void SummaryPopup::Show() {
  GameManager* gm = director();
  if (!gm) return;
  PlayerData& record = GameManager::PlayerData();
  record.SetSummaryNoThanksPressed(false);
  ShowWidget(failedBgImg, false);
  ShowWidget(failedTxt, false);
  coinMultiplier_ = coin_rewards::SummaryMultiplier(result_rows::DrawR(world()));
  result_rows::ShowMultiplier(rewardBtn.Get(), coinMultiplier_);
  Util::ShowButton(noThanksBtn, false);

  const GameManager::Result result = gm->result();
  const bool won = result == GameManager::Result::CHAMPIONSHIP;
  const coin_rewards::Summary summary =
      coin_rewards::SummaryOf(record, result, GameManager::SlapRework(), gm->RoundLoserPoints(2));
  if (pc::Text* title = titleTxt.Get()) title->SetText(won ? "CHAMPION" : "LOSER!");
  ShowWidget(crossTxt, !won);
  if (won) {
    // The rounds are read; the next stage starts at its first level.
    gm->ResetLevel();
  } else {
    ShowWidget(failedTxt, true);
    ShowWidget(failedBgImg, true);
  }
  Util::ShowButton(rewardBtn, won);
  Util::ShowButton(claimBtn, !won);

  for (size_t i = 0; i < 3; ++i) {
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
  noThanksCall_.Kill();
  if (won) {
    AdManager* ads = AdManager::Instance();
    noThanksCall_ = world().DelayedCall(
        ads ? ads->NoThxDelay() : 0,
        [self = RefAs<SummaryPopup>()] {
          if (SummaryPopup* p = self.Get()) Util::ShowButton(p->noThanksBtn, true);
        },
        pc::TimeMode::Real);
  }
  result_rows::Pulse(rewardBtn.Get());
  pc::TraceEvent("popup", [&] {
    return pc::TraceFields{{"name", "summary"}, {"event", "open"}, {"won", won},
                           {"total", totalCoins_}, {"multiplier", coinMultiplier_}};
  });
}

void SummaryPopup::Pay(int32_t coins, const char* reason) {
  if (GameManager* gm = director()) PayCoins(*gm, coins, GetComponent<pc::RectTransform>(), reason);
}

void SummaryPopup::OnClickReward() {
  const bool started = RequestRewardVideo(AdManager::RewardType::COINS, [self = RefAs<SummaryPopup>()](AdManager::RewardType t) {
    if (SummaryPopup* p = self.Get()) p->OnRewarded(t);
  });
  if (started) Util::ShowButton(rewardBtn, false);
  HapticManager::HaptickHeavy();
}

void SummaryPopup::OnRewarded(AdManager::RewardType rewardType) {
  if (rewardType != AdManager::RewardType::COINS) return;
  Pay(coin_rewards::Multiplied(totalCoins_, coinMultiplier_), "summary_video");
  Hide();
  if (GameManager* gm = director()) gm->PlayConfetti();
}

void SummaryPopup::OnClickNoThanks() {
  HapticManager::HaptickHeavy();
  GameManager::PlayerData().SetSummaryNoThanksPressed(true);
  Pay(totalCoins_, "summary");
  Hide();
}

void SummaryPopup::OnClickClaim() {
  HapticManager::HaptickHeavy();
  noThanksCall_.Kill();
  gameObject().SetActive(false);
  Pay(totalCoins_, "summary_claim");
  TracePopup("close");
  // The round end panel's retry button is already up on this path: no close event.
  if (GameManager* gm = director())
    gm->world().DelayedCall(
        1, [] { if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial(GameManager::gameCount()); },
        pc::TimeMode::Real);
}

void SummaryPopup::Hide() {
  noThanksCall_.Kill();
  gameObject().SetActive(false);
  TracePopup("close");
  onClosePopupEvent.Invoke();
}

}  // namespace game
