// The in-match screen's buttons: the three upgrades bought with coins, their
// video twins, the power-slap and helmet boosts, and the damage number.
#include <string>

#include "game/combat/ai_manager.h"
#include "game/combat/health_manager.h"
#include "game/combat/power_manager.h"
#include "game/match/character.h"
#include "game/meter/game_panel.h"
#include "game/meter/meter_rules.h"
#include "game/presentation/haptic_manager.h"
#include "game/progression/offline_coins_manager.h"
#include "game/services/analytics_social.h"
#include "game/shared/number_format.h"
#include "game/shared/numeric.h"
#include "game/ui/ui_manager.h"
#include "platform/trace.h"

namespace game {

namespace {

using RewardType = AdManager::RewardType;

struct Upgrade {
  int32_t level = 0;
  int32_t price = 0;
};

/// Level and next price of upgrade `index` (1 health, 2 power, 3 idle earnings).
Upgrade UpgradeOf(const GameManager* gm, int32_t index) {
  const PlayerData& record = GameManager::PlayerData();
  if (!gm) return {};
  switch (index) {
    case 1:
      if (gm->HealthManager()) return {record.HealthLevel(), gm->HealthManager()->NextUpgradeCoins(record.HealthLevel() + 1)};
      break;
    case 2:
      if (gm->PowerManager()) return {record.PowerLevel(), gm->PowerManager()->NextUpgradeCoins(record.PowerLevel() + 1)};
      break;
    case 3:
      if (gm->OfflineCoinsManager())
        return {record.OfflineLevel(), gm->OfflineCoinsManager()->NextUpgradeCoins(record.OfflineLevel() + 1)};
      break;
    default: break;
  }
  return {};
}

const char* UpgradeName(int32_t index) {
  switch (index) {
    case 1: return "health";
    case 2: return "power";
    case 3: return "offline";
    default: return "";
  }
}

void SetActive(pc::Button* b, bool on) {
  if (b) b->gameObject().SetActive(on);
}

void SetChildActive(pc::Button* b, const char* path, bool on) {
  if (!b) return;
  if (pc::Transform* t = b->transform().Find(path)) t->object().SetActive(on);
}

void SetChildText(pc::Button* b, const char* path, const std::string& text) {
  if (!b) return;
  if (pc::Transform* t = b->transform().Find(path))
    if (auto* label = t->object().GetComponent<pc::Text>()) label->SetText(text);
}

void LogSocial(const char* name) {
  if (SocialAnalytics* social = SocialAnalytics::Instance()) social->Log(name);
}

}  // namespace

pc::Button* GamePanel::CoinButton(int32_t index) const {
  switch (index) {
    case 1: return healthBtn.Get();
    case 2: return powerBtn.Get();
    case 3: return offlineCoinsBtn.Get();
    default: return nullptr;
  }
}

void GamePanel::WireButtons() {
  if (wired_) return;
  wired_ = true;
  pc::Ref<GamePanel> self = RefAs<GamePanel>();
  auto wire = [&](const pc::Ref<pc::Button>& b, void (GamePanel::*fn)()) {
    if (pc::Button* button = b.Get())
      button->onClick.AddListener([self, fn] {
        if (GamePanel* p = self.Get()) (p->*fn)();
      });
  };
  wire(healthBtn, &GamePanel::OnClickHealth);
  wire(powerBtn, &GamePanel::OnClickPowerUpgrade);
  wire(offlineCoinsBtn, &GamePanel::OnClickOfflineCoins);
  wire(healthRewardBtn, &GamePanel::OnClickHealthReward);
  wire(powerRewardBtn, &GamePanel::OnClickPowerReward);
  wire(offlineRewardBtn, &GamePanel::OnClickOfflineReward);
  wire(powerSlapBtn, &GamePanel::OnClickPowerSlapReward);
  wire(shieldBtn, &GamePanel::OnClickHelmetReward);
  wire(hitBtn, &GamePanel::OnClickHit);
}

// --- Redrawing ---

void GamePanel::RefreshAllUpgrades() {
  RefreshButtonsUI(healthBtn.Get(), 1, healthRewardBtn.Get(), nextUpgradeHealthTxt.Get());
  RefreshButtonsUI(powerBtn.Get(), 2, powerRewardBtn.Get(), nextUpgradePowerTxt.Get());
  RefreshButtonsUI(offlineCoinsBtn.Get(), 3, offlineRewardBtn.Get(), nextUpgradeOfflineTxt.Get());
}

void GamePanel::RefreshButtonsUI(pc::Button* button, int32_t index, pc::Button* rewardBtn, pc::Text* nextUpgradeTxt) {
  GameManager* gm = director();
  const PlayerData& record = GameManager::PlayerData();
  const Upgrade u = UpgradeOf(gm, index);
  UIManager* ui = gm ? gm->UIManager() : nullptr;
  if (nextUpgradeTxt && gm) {
    if (index == 3 && gm->OfflineCoinsManager()) {
      nextUpgradeTxt->SetText(FormatNumber(gm->OfflineCoinsManager()->IdleMinEarnCoins(u.level + 1), "F2") + " / m");
    } else if (index == 2 && gm->PowerManager() && ui) {
      ui->RunningNumber(0, gm->PowerManager()->MaxPower(static_cast<float>(u.level + 1), false), 1, *nextUpgradeTxt,
                        "000", "{0}", false);
    } else if (index == 1 && gm->HealthManager() && ui) {
      const HealthManager& h = *gm->HealthManager();
      const int32_t hp = TruncToInt(h.levelupHp() * static_cast<float>(u.level + 1) + static_cast<float>(h.startHP()));
      ui->RunningNumber(0, hp, 1, *nextUpgradeTxt, "000", "{0}", false);
    }
  }
  SetChildText(button, "Coins/CoinsTxt", std::to_string(u.price));
  SetChildText(button, "LevelTxt", FormatPattern("LV {0}", {u.level + 1}));

  Reward* reward = rewardBtn ? rewardBtn->GetComponent<Reward>() : nullptr;
  const meter::UpgradeView view =
      meter::ViewUpgrade(record.StageId(), record.Coins(), u.price, reward ? reward->usedCount() : 0,
                         reward ? reward->MaxUsage() : 0, GameManager::RewardupgradeTest(), CanShowReward());
  SetActive(button, view.coinButton);
  if (!view.coinButton) return;
  if (button)
    if (auto* group = button->GetComponent<pc::CanvasGroup>()) group->SetAlpha(1);
  SetChildActive(button, "Coins", view.priceGroup);
  if (view.touchesReward) SetActive(rewardBtn, view.rewardButton);
}

bool GamePanel::CanShowReward() const {
  GameManager* gm = director();
  if (!gm) return false;
  return meter::CanShowReward(GameManager::PlayerData().SkillsUpgradeByCoinsCount(),
                              gm->HealthManager() ? gm->HealthManager()->MinUpgradeByCoinsCount() : 0,
                              gm->PowerManager() ? gm->PowerManager()->MinUpgradeByCoinsCount() : 0,
                              gm->OfflineCoinsManager() ? gm->OfflineCoinsManager()->MinUpgradeByCoinsCount() : 0);
}

void GamePanel::EnablePowerUp(bool enable) {
  for (int32_t i = 1; i <= 3; ++i) SetActive(CoinButton(i), enable);
  if (enable) {
    RefreshAllUpgrades();
  } else {
    SetActive(healthRewardBtn.Get(), false);
    SetActive(powerRewardBtn.Get(), false);
    SetActive(offlineRewardBtn.Get(), false);
  }
}

// --- Buying with coins ---

void GamePanel::OnClickHealth() { BuyUpgrade(1); }
void GamePanel::OnClickPowerUpgrade() { BuyUpgrade(2); }
void GamePanel::OnClickOfflineCoins() { BuyUpgrade(3); }

void GamePanel::BuyUpgrade(int32_t index) {
  HapticManager::HaptickHeavy();
  GameManager* gm = director();
  if (!gm) return;
  PlayerData& record = GameManager::PlayerData();
  const Upgrade u = UpgradeOf(gm, index);
  pc::Button* button = CoinButton(index);
  if (record.Coins() >= u.price) {
    if (button) {
      pc::KillTweens(&button->transform());
      button->transform().SetLocalScale({1, 1, 1});
      pc::TweenScale(button->transform(), 1.2f, 0.1f).SetLoops(2, pc::LoopType::Yoyo);
    }
    const int32_t before = record.Coins();
    if (UIManager* ui = gm->UIManager(); ui && button && ui->coinsRoot.Get()) {
      const pc::Vec2 end = ui->coinsRoot.Get()->ScreenToLocal(button->GetComponent<pc::RectTransform>()->ScreenPosition())
                               .value_or(pc::Vec2{});
      ui->TakeAwayCoins(end, static_cast<float>(before), u.price, true);
    }
    record.SetCoins(before - u.price);
    if (index == 1) record.SetHealthLevel(record.HealthLevel() + 1);
    if (index == 2) record.SetPowerLevel(record.PowerLevel() + 1);
    if (index == 3) record.SetOfflineLevel(record.OfflineLevel() + 1);
    if (index == 1)
      if (Character* p = gm->player()) p->SetCurrentHp(gm->PlayerMaxHealth());
    pc::TraceEvent("coins", [&] {
      return pc::TraceFields{
          {"delta", -u.price}, {"balance", record.Coins()}, {"reason", std::string("upgrade_") + UpgradeName(index)}};
    });
    pc::TraceEvent("upgrade", [&] {
      return pc::TraceFields{
          {"upgrade", UpgradeName(index)}, {"level", u.level + 1}, {"price", u.price}, {"by", "coins"}};
    });
    gm->Save();
    record.SetSkillsUpgradeByCoinsCount(record.SkillsUpgradeByCoinsCount() + 1);
    RefreshAllUpgrades();
  }
  if (index == 1 && gm->AIManager()) gm->RefreshGameProgress(gm->AIManager()->aiHealthLevel());
}

// --- Videos ---

void GamePanel::RequestUpgradeVideo(RewardType type) {
  HapticManager::HaptickHeavy();
  AdManager* ads = AdManager::Instance();
  pc::Ref<GamePanel> self = RefAs<GamePanel>();
  const bool started = ads && ads->ShowRewardVideo(type, [self](RewardType t) {
    if (GamePanel* p = self.Get()) p->OnRewarded(t);
  });
  if (!started && ads) ads->ShowNoVideoAlert();
  LogSocial(AdManager::RewardTypeName(type));
}

void GamePanel::OnClickHealthReward() { RequestUpgradeVideo(RewardType::HEALTH_REWARD); }
void GamePanel::OnClickPowerReward() { RequestUpgradeVideo(RewardType::POWER_REWARD); }
void GamePanel::OnClickOfflineReward() { RequestUpgradeVideo(RewardType::OFFLINE_REWARD); }

void GamePanel::OnClickPowerSlapReward() {
  RequestUpgradeVideo(RewardType::POWER_SLAP_REWARD);
  SetActive(powerSlapBtn.Get(), false);
}

void GamePanel::OnClickHelmetReward() {
  HapticManager::HaptickHeavy();
  GameManager* gm = director();
  if (!gm || !gm->PauseOpponentHit()) return;
  AdManager* ads = AdManager::Instance();
  pc::Ref<GamePanel> self = RefAs<GamePanel>();
  pc::Ref<GameManager> director = gm->RefAs<GameManager>();
  // The opponent's slap is paused: every way out of the request lets it go on.
  auto goOnWithoutHelmet = [director] {
    if (GameManager* g = director.Get()) g->ResumeOpponentHitWithoutShield();
  };
  const bool started = ads && ads->ShowRewardVideo(
                                  RewardType::HELMET_REWARD,
                                  [self](RewardType t) {
                                    if (GamePanel* p = self.Get()) p->OnRewarded(t);
                                  },
                                  goOnWithoutHelmet);
  if (!started) {
    if (ads)
      ads->ShowNoVideoAlert([director] { if (GameManager* g = director.Get()) g->ResumeOpponentHit(); },
                            goOnWithoutHelmet);
    else
      goOnWithoutHelmet();
  }
  SetActive(shieldBtn.Get(), false);
  LogSocial("HELMET_REWARD");
}

void GamePanel::OnRewarded(RewardType rewardType) {
  GameManager* gm = director();
  if (!gm) return;
  PlayerData& record = GameManager::PlayerData();
  Character* p = gm->player();
  auto bump = [&](const pc::Ref<pc::Button>& btn) {
    if (pc::Button* b = btn.Get())
      if (Reward* r = b->GetComponent<Reward>()) r->SetUsedCount(r->usedCount() + 1);
  };
  auto upgraded = [&](const char* name, int32_t level) {
    pc::TraceEvent("upgrade", [&] {
      return pc::TraceFields{{"upgrade", name}, {"level", level}, {"price", 0}, {"by", "video"}};
    });
    gm->PlayContinousHaptic(1);
    HapticManager::HaptickHeavy();
    gm->Save();
    RefreshAllUpgrades();
    if (gm->AIManager()) gm->RefreshGameProgress(gm->AIManager()->aiHealthLevel());
  };
  switch (rewardType) {
    case RewardType::HEALTH_REWARD:
      record.SetHealthLevel(record.HealthLevel() + 1);
      bump(healthRewardBtn);
      if (p) p->SetCurrentHp(gm->PlayerMaxHealth());
      upgraded("health", record.HealthLevel());
      break;
    case RewardType::POWER_REWARD:
      record.SetPowerLevel(record.PowerLevel() + 1);
      bump(powerRewardBtn);
      upgraded("power", record.PowerLevel());
      break;
    case RewardType::OFFLINE_REWARD:
      record.SetOfflineLevel(record.OfflineLevel() + 1);
      bump(offlineRewardBtn);
      upgraded("offline", record.OfflineLevel());
      break;
    case RewardType::POWER_SLAP_REWARD:
      if (p) {
        p->PowerHitMode(true);
        p->powerSlapOn = true;
      }
      HapticManager::HaptickHeavy();
      break;
    case RewardType::HELMET_REWARD:
      if (p) p->shieldOn = true;
      gm->ResumeOpponentHit();
      HapticManager::HaptickHeavy();
      break;
    default: break;
  }
}

// --- Damage number ---

void GamePanel::ShowPowerRewardCoins(int32_t coins, bool opponent) {
  pc::Text* t = powerRewardCoinsTxt.Get();
  GameManager* gm = director();
  if (!t || !gm || !gm->UIManager()) return;
  UIManager* ui = gm->UIManager();
  pc::KillTweens(t);
  pc::KillTweens(&t->transform());
  t->transform().SetLocalPosition(powerRewardCoinsInitPosition_);
  t->SetAlpha(1);
  t->SetText(FormatPattern("-{0}", {coins}));
  pc::TweenFade(*t, 0, 1);
  pc::Slider* bar = (opponent ? ui->oppProgressSlider : ui->playerProgressSlider).widget.Get();
  pc::Transform* name = bar ? bar->transform().Find("NameTxt") : nullptr;
  if (name) pc::TweenMove(t->transform(), name->Position(), 1);
}

}  // namespace game
