// The in-match screen in the whole headless game: taps through the real
// input path, the meter's grades, the upgrade buttons and the Video alert.
#include <gtest/gtest.h>

#include <string>

#include "fighters_duel.h"
#include "game/match/character.h"
#include "game/meter/game_panel.h"
#include "game/ui/ui_manager.h"
#include "platform/automation.h"
#include "platform/dialogs.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace scenario {
namespace {

using game::GamePanel;
using Screen = game::UIManager::Screen;

struct Screens : ::testing::Test {
  std::unique_ptr<Duel> duel;

  void Boot(bool tutorial, int32_t stage, int32_t coins) {
    duel = std::make_unique<Duel>(3);
    // No video ever fills here: these tests are about the screen, not the ads.
    ASSERT_TRUE(Command("ads", {{"fill", false}}));
    auto& record = GameManager::PlayerData();
    record.SetTutorial(tutorial);
    record.SetStageId(stage);
    record.SetCoins(coins);
    duel->RunUntil(10, [&] { return ui().CurrentScreen() == Screen::HOME_PANEL; });
    ASSERT_TRUE(Click("StartButton"));
    duel->Run(0.2f);
    ASSERT_EQ(ui().CurrentScreen(), Screen::GAME_PLAY_PANEL);
  }
  void TearDown() override {
    duel.reset();
    pc::automation::ResetAll();
    GameManager::PlayerData() = game::PlayerData{};
  }

  game::UIManager& ui() { return *duel->gm().UIManager(); }
  GamePanel& panel() { return *ui().FindGamePlayPanel(); }
  pc::Dialogs& dialogs() { return *duel->world().services().dialogs; }

  /// A finger's tap: down this frame, up the next.
  void TapAt(pc::Vec2 screen) {
    duel->world().input().PointerDown(screen);
    duel->world().Step(1.0f / 60);
    duel->world().input().PointerUp(screen);
    duel->world().Step(1.0f / 60);
  }
  bool Click(const char* name) {
    auto at = duel->world().services().ui->LocateClickable(name);
    if (!at) return false;
    TapAt(*at);
    return true;
  }
  void TapPanel() {
    const auto& s = duel->world().screen();
    TapAt({s.width * 0.5f, s.height * 0.5f});
  }
  /// Runs a registered script command to its end, one call per frame.
  bool Command(const char* name, const nlohmann::json& value, float seconds = 20) {
    const auto* handler = pc::automation::FindCommand(name);
    if (!handler) return false;
    bool first = true;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      auto status = (*handler)({value, first, i / 60.0});
      first = false;
      if (status.kind == pc::automation::CommandStatus::Kind::Done) return true;
      if (status.kind == pc::automation::CommandStatus::Kind::Failed) return false;
      duel->world().Step(1.0f / 60);
    }
    return false;
  }
  nlohmann::json LastGrade() {
    auto g = duel->Events("grade");
    return g.empty() ? nlohmann::json{} : g.back();
  }
};

TEST_F(Screens, ATapOnAButtonNeverReachesTheMeter) {
  Boot(false, 1, 0);
  ASSERT_TRUE(duel->world().services().ui->LocateClickable("HealthButton"));
  ASSERT_TRUE(Click("HealthButton"));  // cannot pay: a haptic, nothing else
  EXPECT_EQ(panel().tapCount(), 0);
  EXPECT_EQ(duel->gm().phase(), GameManager::Phase::WaitingForFirstTap);
  TapPanel();
  EXPECT_EQ(panel().tapCount(), 1);
  EXPECT_EQ(duel->gm().phase(), GameManager::Phase::Exchange);
  // The first tap put the upgrades away.
  EXPECT_FALSE(duel->world().services().ui->LocateClickable("HealthButton"));
}

TEST_F(Screens, GradesFromTheStoppedCrosshair) {
  Boot(false, 1, 0);
  // First attempt of the fight, on the head but far from the spot: a gentle GOOD.
  ASSERT_TRUE(Command("slap", {48, 0}));
  duel->Run(0.1f);
  auto g = LastGrade();
  ASSERT_FALSE(g.is_null());
  EXPECT_EQ(g["hitType"], "GOOD");
  EXPECT_EQ(g["hitForce"], "MEDIUM");
  EXPECT_FALSE(g["slowMotion"].get<bool>());
  EXPECT_EQ(panel().complimentTxt.Get()->GetText(), "OKAY!");
  EXPECT_EQ(panel().crossHair.Get()->infoTxt.Get()->GetText(), "OKAY!");

  // Later attempts: exactly on the spot is PERFECT with slow motion; a miss keeps the crosshair up.
  ASSERT_TRUE(duel->RunUntil(15, [&] { return duel->gm().MyTurn() && duel->player().canHit; }) ||
              duel->gm().phase() == GameManager::Phase::Exchange);
  ASSERT_TRUE(Command("slap", "miss"));
  duel->Run(0.1f);
  EXPECT_EQ(LastGrade()["hitType"], "NONE");
  EXPECT_EQ(panel().crossHair.Get()->infoTxt.Get()->GetText(), "MISS!");
  EXPECT_TRUE(panel().crossHair.Get()->gameObject().ActiveSelf());

  ASSERT_TRUE(Command("slap", {0, 0}));
  duel->Run(0.1f);
  g = LastGrade();
  EXPECT_EQ(g["hitType"], "PERFECT");
  EXPECT_EQ(g["hitForce"], "KILL");
  EXPECT_TRUE(g["slowMotion"].get<bool>());
  EXPECT_FLOAT_EQ(g["d"].get<float>(), 0);
  EXPECT_FALSE(panel().crossHair.Get()->gameObject().ActiveSelf());
}

TEST_F(Screens, TheTutorialSweepsStopOnTheSweetSpotAndPowerSlap) {
  Boot(true, 0, 0);
  TapPanel();
  ASSERT_TRUE(duel->RunUntil(8, [&] { return panel().ReadyForTap(); }));
  EXPECT_NEAR(panel().CrossHairPosition().x, panel().SweetSpotPosition().x, 0.01f);
  TapPanel();
  ASSERT_TRUE(duel->RunUntil(8, [&] { return panel().ReadyForTap(); }));
  EXPECT_NEAR(panel().CrossHairPosition().y, panel().SweetSpotPosition().y, 0.01f);
  TapPanel();
  EXPECT_EQ(LastGrade()["hitType"], "POWER_SLAP");
  auto ko = duel->WaitFor("ko", 5);
  ASSERT_FALSE(ko.is_null());
  EXPECT_EQ(ko["who"], "opponent");
}

TEST_F(Screens, BuyingAnUpgradeWithExactlyThePrice) {
  Boot(false, 1, 10);  // the first health level costs 10
  auto& record = GameManager::PlayerData();
  pc::Button* health = panel().Slot(game::GamePanel::Upgrade::HEALTH).coinBtn.Get();
  ASSERT_TRUE(health->transform().Find("Coins")->object().ActiveSelf());
  EXPECT_EQ(health->transform().Find("Coins/CoinsTxt")->object().GetComponent<pc::Text>()->GetText(), "10");
  EXPECT_EQ(health->transform().Find("LevelTxt")->object().GetComponent<pc::Text>()->GetText(), "LV 1");
  EXPECT_FALSE(panel().Slot(game::GamePanel::Upgrade::HEALTH).rewardBtn.Get()->gameObject().ActiveSelf());

  ASSERT_TRUE(Click("HealthButton"));
  EXPECT_EQ(record.Coins(), 0);
  EXPECT_EQ(record.HealthLevel(), 1);
  EXPECT_EQ(record.SkillsUpgradeByCoinsCount(), 1);
  EXPECT_EQ(duel->player().CurrentHp(), duel->gm().PlayerMaxHealth());
  auto coins = duel->Events("coins");
  ASSERT_FALSE(coins.empty());
  EXPECT_EQ(coins.back()["delta"], -10);
  EXPECT_EQ(coins.back()["balance"], 0);
  // Now short of the next price (20): the price hides, the video twin shows.
  EXPECT_EQ(health->transform().Find("Coins/CoinsTxt")->object().GetComponent<pc::Text>()->GetText(), "20");
  EXPECT_EQ(health->transform().Find("LevelTxt")->object().GetComponent<pc::Text>()->GetText(), "LV 2");
  EXPECT_FALSE(health->transform().Find("Coins")->object().ActiveSelf());
  EXPECT_TRUE(panel().Slot(game::GamePanel::Upgrade::HEALTH).rewardBtn.Get()->gameObject().ActiveSelf());
  // The coins fly, each ringing as it sets off, and the counter counts down to the new balance.
  const size_t soundsBefore = duel->Count("sound");
  duel->Run(1.5f);
  EXPECT_EQ(ui().coinTxt.text, "0000");
  EXPECT_EQ(ui().CoinsInFlight(), 0);
  auto sounds = duel->Events("sound");
  int rings = 0;
  for (size_t i = soundsBefore; i < sounds.size(); ++i) rings += sounds[i]["clip"] == "slap_miss" && sounds[i]["source"] == "Coin";
  EXPECT_EQ(rings, 10);
}

TEST_F(Screens, NoVideoMeansTheVideoAlertAndNoReward) {
  Boot(false, 1, 0);
  ASSERT_TRUE(Click("HealthButtonReward"));
  ASSERT_TRUE(dialogs().IsShowing());
  EXPECT_EQ(dialogs().Title(), "Video");
  EXPECT_EQ(dialogs().Message(), "No video ads available at this moment!");
  auto alert = duel->Events("alert");
  ASSERT_EQ(alert.size(), 1u);
  EXPECT_EQ(alert[0]["title"], "Video");
  // The modal swallows taps: the panel behind it does not start the round.
  TapPanel();
  EXPECT_EQ(panel().tapCount(), 0);
  ASSERT_TRUE(Click("AlertOK"));
  EXPECT_FALSE(dialogs().IsShowing());
  EXPECT_EQ(GameManager::PlayerData().HealthLevel(), 0);
}

TEST_F(Screens, AVideoUpgradeIsUsedAtMostMaxUsageTimesPerVisit) {
  Boot(false, 1, 0);
  pc::Button* video = panel().Slot(game::GamePanel::Upgrade::HEALTH).rewardBtn.Get();
  ASSERT_TRUE(video->gameObject().ActiveSelf());
  panel().OnRewarded(game::AdManager::RewardType::HEALTH_REWARD);  // what a watched video grants
  EXPECT_EQ(GameManager::PlayerData().HealthLevel(), 1);
  EXPECT_EQ(duel->player().CurrentHp(), duel->gm().PlayerMaxHealth());
  EXPECT_FALSE(video->gameObject().ActiveSelf());
  panel().ResetUI(true);  // a new round in the same visit keeps the count
  EXPECT_FALSE(video->gameObject().ActiveSelf());
  ui().SwitchScreen(Screen::GAME_PLAY_PANEL);  // a new visit
  EXPECT_TRUE(video->gameObject().ActiveSelf());
}

TEST_F(Screens, NoUpgradesOnTheFirstStage) {
  Boot(false, 0, 1000);
  for (const char* name : {"HealthButton", "PowerButton", "OfflineButton"})
    EXPECT_FALSE(duel->world().services().ui->LocateClickable(name)) << name;
}

TEST_F(Screens, TheHelmetAlertLetsTheOpponentSlapEitherWay) {
  for (const char* answer : {"OK", "dismiss"}) {
    Boot(false, 1, 0);
    ASSERT_TRUE(Command("slap", "miss"));
    // After the miss the turn passes; the helmet shows while the opponent's slap is pending.
    ASSERT_TRUE(duel->RunUntil(6, [&] { return duel->world().services().ui->LocateClickable("HelmetButton").has_value(); }))
        << answer;
    const size_t slapsBefore = duel->Count("slap");
    ASSERT_TRUE(Click("HelmetButton"));
    ASSERT_TRUE(dialogs().IsShowing());
    ASSERT_TRUE(Command("alert", answer));
    auto slap = duel->WaitFor("slap", 6);
    ASSERT_FALSE(slap.is_null()) << answer;
    EXPECT_EQ(slap["by"], "opponent") << answer;
    EXPECT_GT(duel->Count("slap"), slapsBefore);
    EXPECT_FALSE(duel->player().shieldOn) << answer;  // no video, no helmet
    TearDown();
  }
}

}  // namespace
}  // namespace scenario
