// The in-match screen's buttons: the three upgrades bought with coins, their
// video twins, the power-slap and helmet boosts, and the damage number.
#include <algorithm>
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
#include "game/ui/reward_request.h"
#include "game/ui/ui_manager.h"
#include "game/ui/util.h"
#include "platform/trace.h"

namespace game {

namespace {

using RewardType = AdManager::RewardType;
using Upgrade = GamePanel::Upgrade;

/// What sets the three upgrades apart, beside their widgets: one row each, in
/// index order. Every model is reached through the director.
struct UpgradeRule {
  const char* name;  ///< as the trace names it
  RewardType reward;  ///< the video twin's reward
  // Pointers to PlayerData members, called as (record.*rule.level)(). They let one body of code
  // serve all three upgrades.
  int32_t (PlayerData::*level)() const;
  void (PlayerData::*setLevel)(int32_t);
  /// Coins for the upgrade that reaches `level`.
  int32_t (*price)(const GameManager& gm, int32_t level);
  /// Coin upgrades bought before the video twins may show (rewardupgrade test).
  int32_t (*minUpgradeByCoinsCount)(const GameManager& gm);
  /// Shows on `label` what `level` gives.
  void (*showNext)(const GameManager& gm, int32_t level, pc::Text& label);
  /// The health upgrade refills the player and redraws the health bars.
  bool health;
};

// Counts the label up from 0 to the value. It uses the UIManager without a check, so the director
// must have one before an upgrade is redrawn.
void CountUp(const GameManager& gm, int32_t value, pc::Text& label) {
  gm.UIManager()->RunningNumber(0, value, 1, label, "000", "{0}", false);
}

// The rows must keep the order of the Upgrade values, because RuleOf finds them by position alone.
// A row moved or inserted out of order would charge for one upgrade and raise another.
const UpgradeRule kRules[] = {
    {"health", RewardType::HEALTH_REWARD, &PlayerData::HealthLevel, &PlayerData::SetHealthLevel,
     [](const GameManager& gm, int32_t level) { return gm.HealthManager()->NextUpgradeCoins(level); },
     [](const GameManager& gm) { return gm.HealthManager()->MinUpgradeByCoinsCount(); },
     [](const GameManager& gm, int32_t level, pc::Text& label) {
       // The player's full health at that level.
       CountUp(gm, gm.HealthManager()->TotalHP(static_cast<float>(level), false), label);
     },
     true},
    {"power", RewardType::POWER_REWARD, &PlayerData::PowerLevel, &PlayerData::SetPowerLevel,
     [](const GameManager& gm, int32_t level) { return gm.PowerManager()->NextUpgradeCoins(level); },
     [](const GameManager& gm) { return gm.PowerManager()->MinUpgradeByCoinsCount(); },
     [](const GameManager& gm, int32_t level, pc::Text& label) {
       CountUp(gm, gm.PowerManager()->MaxPower(static_cast<float>(level), false), label);
     },
     false},
    {"offline", RewardType::OFFLINE_REWARD, &PlayerData::OfflineLevel, &PlayerData::SetOfflineLevel,
     [](const GameManager& gm, int32_t level) { return gm.OfflineCoinsManager()->NextUpgradeCoins(level); },
     [](const GameManager& gm) { return gm.OfflineCoinsManager()->MinUpgradeByCoinsCount(); },
     [](const GameManager& gm, int32_t level, pc::Text& label) {
       label.SetText(FormatNumber(gm.OfflineCoinsManager()->IdleMinEarnCoins(level), "F2") + " / m");
     },
     false},
};

// Upgrade values start at 1 and rows at 0, so OFFLINE, which is 3, reads row 2. Slot in the header
// uses the same shift.
const UpgradeRule& RuleOf(Upgrade upgrade) { return kRules[static_cast<size_t>(upgrade) - 1]; }

// A missing button or child is skipped silently, so a layout without that widget still works.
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

void RefreshHealthBars(GameManager& gm) { gm.RefreshGameProgress(gm.AIManager()->aiHealthLevel()); }

}  // namespace

void GamePanel::WireButtons() {
  // Init may run more than once. Without this guard each button would gain a second listener, and
  // one click would buy an upgrade twice.
  if (wired_) return;
  wired_ = true;
  pc::Ref<GamePanel> self = RefAs<GamePanel>();
  // Unset buttons are skipped, which is what makes hitBtn optional. The click handler holds a Ref
  // to the panel, not a bare pointer.
  auto wire = [&](const pc::Ref<pc::Button>& b, auto fn) {
    if (pc::Button* button = b.Get())
      button->onClick.AddListener([self, fn] {
        if (GamePanel* p = self.Get()) fn(*p);
      });
  };
  for (Upgrade u : kUpgrades) {
    // u is captured by value, since the loop variable is gone by the time a click arrives.
    wire(Slot(u).coinBtn, [u](GamePanel& p) { p.BuyUpgrade(u); });
    wire(Slot(u).rewardBtn, [u](GamePanel& p) { p.RequestUpgradeVideo(RuleOf(u).reward); });
  }
  wire(powerSlapBtn, [](GamePanel& p) { p.OnClickPowerSlapReward(); });
  wire(shieldBtn, [](GamePanel& p) { p.OnClickHelmetReward(); });
  wire(hitBtn, [](GamePanel& p) { p.OnClickHit(); });
}

// --- Redrawing ---

void GamePanel::RefreshAllUpgrades() {
  for (Upgrade u : kUpgrades) RefreshButtonsUI(u);
}

// Works out what the next purchase would give and cost, writes it on the widgets, then lets
// ViewUpgrade decide which buttons show. With level 4 stored and a higher one to reach, it shows
// the price and effect of level 5 and the text "LV 5".
void GamePanel::RefreshButtonsUI(Upgrade upgrade) {
  GameManager* gm = director();
  if (!gm) return;
  const UpgradeRule& rule = RuleOf(upgrade);
  const UpgradeSlot& slot = Slot(upgrade);
  const PlayerData& record = GameManager::PlayerData();
  const int32_t level = (record.*rule.level)();
  const bool atTop = level >= PlayerData::kMaxUpgradeLevel;
  // The next level, or the top one again once there is none (its buttons hide).
  const int32_t next = atTop ? PlayerData::kMaxUpgradeLevel : level + 1;
  const int32_t price = rule.price(*gm, next);
  if (pc::Text* nextTxt = slot.nextUpgradeTxt.Get()) rule.showNext(*gm, next, *nextTxt);
  pc::Button* button = slot.coinBtn.Get();
  SetChildText(button, "Coins/CoinsTxt", std::to_string(price));
  SetChildText(button, "LevelTxt", FormatPattern("LV {0}", {next}));

  pc::Button* rewardBtn = slot.rewardBtn.Get();
  // A video button without a Reward counts as 0 used out of 0 allowed.
  Reward* reward = rewardBtn ? rewardBtn->GetComponent<Reward>() : nullptr;
  const meter::UpgradeView view =
      meter::ViewUpgrade(record.StageId(), record.Coins(), price, reward ? reward->usedCount() : 0,
                         reward ? reward->MaxUsage() : 0, GameManager::RewardupgradeTest(), CanShowReward(), atTop);
  Util::ShowButton(button, view.coinButton);
  // Once the coin button is hidden, the video twin is left as it is; only the code below changes
  // it.
  if (!view.coinButton) return;
  if (button)
    if (auto* group = button->GetComponent<pc::CanvasGroup>()) group->SetAlpha(1);
  SetChildActive(button, "Coins", view.priceGroup);
  // When the view does not touch the reward, the twin keeps its present state and is not hidden.
  if (view.touchesReward) Util::ShowButton(rewardBtn, view.rewardButton);
}

bool GamePanel::CanShowReward() const {
  GameManager* gm = director();
  if (!gm) return false;
  // The smallest threshold of the three decides.
  const int32_t bought = GameManager::PlayerData().SkillsUpgradeByCoinsCount();
  // One upgrade reaching its minimum opens the videos for all three. With minimums of 5, 3 and 7,
  // three coin purchases are enough.
  for (Upgrade u : kUpgrades)
    if (bought >= RuleOf(u).minUpgradeByCoinsCount(*gm)) return true;
  return false;
}

// Shows or hides the whole upgrade row. Every coin button is switched on first, and the refresh
// then hides those that ViewUpgrade rules out, so the refresh has to come second. When disabling
// there is no refresh, so the video twins are hidden by hand.
void GamePanel::EnablePowerUp(bool enable) {
  for (const UpgradeSlot& slot : upgrades) Util::ShowButton(slot.coinBtn, enable);
  if (enable) {
    RefreshAllUpgrades();
  } else {
    for (const UpgradeSlot& slot : upgrades) Util::ShowButton(slot.rewardBtn, false);
  }
}

// --- Buying with coins ---

void GamePanel::OnClickHealth() { BuyUpgrade(Upgrade::HEALTH); }
void GamePanel::OnClickPowerUpgrade() { BuyUpgrade(Upgrade::POWER); }
void GamePanel::OnClickOfflineCoins() { BuyUpgrade(Upgrade::OFFLINE); }

void GamePanel::BuyUpgrade(Upgrade upgrade) {
  HapticManager::HaptickHeavy();
  GameManager* gm = director();
  if (!gm) return;
  const UpgradeRule& rule = RuleOf(upgrade);
  PlayerData& record = GameManager::PlayerData();
  const int32_t level = (record.*rule.level)();
  const bool atTop = level >= PlayerData::kMaxUpgradeLevel;
  // The 0 at the top level is never charged, because the test below refuses the purchase there.
  const int32_t price = atTop ? 0 : rule.price(*gm, level + 1);
  pc::Button* button = Slot(upgrade).coinBtn.Get();
  // Having exactly the price is enough: 100 coins against a price of 100 buys the upgrade and
  // leaves 0.
  if (!atTop && record.Coins() >= price) {
    if (button) {
      // Quick repeated clicks would otherwise start a bounce from a half-grown button. Two passes
      // of 0.1 s take it to 1.2 and back to normal.
      pc::KillTweens(&button->transform());
      button->transform().SetLocalScale({1, 1, 1});
      pc::TweenScale(button->transform(), 1.2f, 0.1f).SetLoops(2, pc::LoopType::Yoyo);
    }
    // The balance is read once, so the coin animation and the charge below both start from the
    // same figure.
    const int32_t before = record.Coins();
    if (UIManager* ui = gm->UIManager(); ui && button && ui->coinsRoot.Get()) {
      // The button's screen position is converted into the coin root's own space, where the
      // animation is placed. If the conversion gives nothing, the origin is used.
      const pc::Vec2 end = ui->coinsRoot.Get()->ScreenToLocal(button->GetComponent<pc::RectTransform>()->ScreenPosition())
                               .value_or(pc::Vec2{});
      ui->TakeAwayCoins(end, static_cast<float>(before), price, true);
    }
    record.SetCoins(before - price);
    (record.*rule.setLevel)(level + 1);
    // PlayerMaxHealth is asked for only after the new level is stored, so the refill can take the
    // upgrade into account.
    if (rule.health)
      if (Character* p = gm->player()) p->SetCurrentHp(gm->PlayerMaxHealth());
    pc::TraceEvent("coins", [&] {
      return pc::TraceFields{
          {"delta", -price}, {"balance", record.Coins()}, {"reason", std::string("upgrade_") + rule.name}};
    });
    pc::TraceEvent("upgrade", [&] {
      return pc::TraceFields{{"upgrade", rule.name}, {"level", level + 1}, {"price", price}, {"by", "coins"}};
    });
    gm->Save();
    // The sum is made in 64 bits, so a count already at the 32-bit maximum does not overflow
    // before it is narrowed again.
    record.SetSkillsUpgradeByCoinsCount(SaturateToInt(int64_t{record.SkillsUpgradeByCoinsCount()} + 1));
    // All three are redrawn, not just the one bought: the smaller balance can change what the
    // others show, and the new purchase count feeds CanShowReward.
    RefreshAllUpgrades();
  }
  // The health bars are redrawn whether or not the health upgrade was bought.
  if (rule.health) RefreshHealthBars(*gm);
}

// --- Videos ---

void GamePanel::RequestUpgradeVideo(RewardType type) {
  // Nothing is granted here. The upgrade comes only when the callback reaches OnRewarded with the
  // type that was earned.
  RequestRewardVideo(type, [self = RefAs<GamePanel>()](RewardType t) {
    if (GamePanel* p = self.Get()) p->OnRewarded(t);
  });
}

void GamePanel::OnClickHealthReward() { RequestUpgradeVideo(RuleOf(Upgrade::HEALTH).reward); }
void GamePanel::OnClickPowerReward() { RequestUpgradeVideo(RuleOf(Upgrade::POWER).reward); }
void GamePanel::OnClickOfflineReward() { RequestUpgradeVideo(RuleOf(Upgrade::OFFLINE).reward); }

void GamePanel::OnClickPowerSlapReward() {
  RequestUpgradeVideo(RewardType::POWER_SLAP_REWARD);
  // Hidden as soon as the video is asked for, whatever comes of it; the boost itself is switched
  // on in OnRewarded.
  Util::ShowButton(powerSlapBtn, false);
}

void GamePanel::OnClickHelmetReward() {
  HapticManager::HaptickHeavy();
  GameManager* gm = director();
  // Asks the director to hold the opponent's slap. If it cannot, no video is requested and the
  // button stays as it was.
  if (!gm || !gm->PauseOpponentHit()) return;
  AdManager* ads = AdManager::Instance();
  pc::Ref<GamePanel> self = RefAs<GamePanel>();
  // The ways on without the helmet go through the director's own Ref, not the panel's, so the slap
  // can continue even if this screen has gone.
  pc::Ref<GameManager> directorRef = gm->RefAs<GameManager>();
  // The opponent's slap is paused: every way out of the request lets it go on.
  auto goOnWithoutHelmet = [directorRef] {
    if (GameManager* g = directorRef.Get()) g->ResumeOpponentHitWithoutShield();
  };
  const bool started = ads && ads->ShowRewardVideo(
                                  RewardType::HELMET_REWARD,
                                  [self](RewardType t) {
                                    if (GamePanel* p = self.Get()) p->OnRewarded(t);
                                  },
                                  goOnWithoutHelmet);
  // A video that did not start leads to the no-video alert, which carries its own two ways to
  // resume. Without an ad manager there is nothing to show, so the slap goes on at once.
  if (!started) {
    if (ads)
      ads->ShowNoVideoAlert([directorRef] { if (GameManager* g = directorRef.Get()) g->ResumeOpponentHit(); },
                            goOnWithoutHelmet);
    else
      goOnWithoutHelmet();
  }
  Util::ShowButton(shieldBtn, false);
  LogSocial("HELMET_REWARD");
}

void GamePanel::OnRewarded(RewardType rewardType) {
  GameManager* gm = director();
  if (!gm) return;
  // The three upgrade rewards are recognised from the rule table, which leaves only the two boosts
  // to the switch. Any other reward type is ignored.
  for (Upgrade u : kUpgrades)
    if (RuleOf(u).reward == rewardType) {
      GrantUpgrade(u);
      return;
    }
  Character* p = gm->player();
  switch (rewardType) {
    case RewardType::POWER_SLAP_REWARD:
      if (p) {
        p->PowerHitMode(true);
        p->powerSlapOn = true;
      }
      HapticManager::HaptickHeavy();
      break;
    case RewardType::HELMET_REWARD:
      // The shield must be on before the slap resumes, or the blow could land without it.
      if (p) p->shieldOn = true;
      // Outside the player check on purpose of the pause: the opponent's slap is still held at
      // this point and has to be released even when there is no player.
      gm->ResumeOpponentHit();
      HapticManager::HaptickHeavy();
      break;
    default: break;
  }
}

// The video counterpart of BuyUpgrade: it raises the level by one, takes no coins and leaves the
// coin purchase count alone, so videos do not help to unlock further videos.
void GamePanel::GrantUpgrade(Upgrade upgrade) {
  GameManager* gm = director();
  if (!gm) return;
  const UpgradeRule& rule = RuleOf(upgrade);
  PlayerData& record = GameManager::PlayerData();
  // The top level is as far as an upgrade goes, earned or bought.
  const int32_t level = std::min((record.*rule.level)() + 1, PlayerData::kMaxUpgradeLevel);
  (record.*rule.setLevel)(level);
  // Counted before RefreshAllUpgrades below, which compares the used count with the allowance.
  // With an allowance of 1, the first video uses it up for this visit.
  if (pc::Button* b = Slot(upgrade).rewardBtn.Get())
    if (Reward* r = b->GetComponent<Reward>()) r->SetUsedCount(r->usedCount() + 1);
  if (rule.health)
    if (Character* p = gm->player()) p->SetCurrentHp(gm->PlayerMaxHealth());
  // Video upgrades cost nothing and do not count as bought with coins.
  pc::TraceEvent("upgrade", [&] {
    return pc::TraceFields{{"upgrade", rule.name}, {"level", level}, {"price", 0}, {"by", "video"}};
  });
  gm->PlayContinousHaptic(1);
  HapticManager::HaptickHeavy();
  gm->Save();
  RefreshAllUpgrades();
  // Redrawn after any video upgrade, whereas BuyUpgrade does so only for health.
  RefreshHealthBars(*gm);
}

// --- Damage number ---

void GamePanel::ShowPowerRewardCoins(int32_t coins, bool opponent) {
  pc::Text* t = powerRewardCoinsTxt.Get();
  GameManager* gm = director();
  if (!t || !gm || !gm->UIManager()) return;
  UIManager* ui = gm->UIManager();
  // A second slap can land while the last number is still flying. Both its fade and its movement
  // are stopped, and the label starts again from its recorded place at full alpha.
  pc::KillTweens(t);
  pc::KillTweens(&t->transform());
  t->transform().SetLocalPosition(powerRewardCoinsInitPosition_);
  t->SetAlpha(1);
  // Damage of 25 reads "-25".
  t->SetText(FormatPattern("-{0}", {coins}));
  // The fade and the flight below both take 1 s, so the number vanishes as it arrives.
  pc::TweenFade(*t, 0, 1);
  // The flag names the side that took the damage, and the number flies to that side's bar.
  pc::Slider* bar = (opponent ? ui->oppProgressSlider : ui->playerProgressSlider).widget.Get();
  pc::Transform* name = bar ? bar->transform().Find("NameTxt") : nullptr;
  // Without a bar or a "NameTxt" child the number simply fades where it stands.
  if (name) pc::TweenMove(t->transform(), name->Position(), 1);
}

}  // namespace game
