#pragma once
// The whole headless game in this process, at the round end screen: rounds
// won through the real knock-out and ruler, rounds lost to a real opponent
// slap, and the screen's buttons pressed as taps. The ad network is a double
// whose videos are watched, skipped or missing as the test says.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fighters_duel.h"
#include "game/progression/level_manager.h"
#include "game/ui/level_complate_panel.h"
#include "platform/ads.h"
#include "platform/automation.h"
#include "platform/dialogs.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace scenario {

using Mode = GameManager::Mode;
using Screen = game::UIManager::Screen;

/// An ad network whose rewarded videos end as the test says, and which counts
/// interstitial attempts (asked whether one is ready) without showing any.
struct ScriptedAds : pc::Ads {
  enum class Video { None, Watched, ClosedEarly } video = Video::None;
  int interstitialAsks = 0;
  std::vector<std::string> placements;  ///< every video started
  bool IsRewardedReady() const override { return video != Video::None; }
  bool ShowRewarded(std::string_view placement, std::function<void()> onReward, std::function<void()> onClosed) override {
    if (video == Video::None) return false;
    placements.emplace_back(placement);
    if (video == Video::Watched) onReward();
    onClosed();
    return true;
  }
  bool IsInterstitialReady() const override {
    ++const_cast<ScriptedAds*>(this)->interstitialAsks;
    return false;
  }
  bool ShowInterstitial(std::string_view, std::function<void()>) override { return false; }
  std::string_view BackendName() const override { return "scripted"; }
};

inline const char* ModeName(Mode m) {
  switch (m) {
    case Mode::NORMAL: return "NORMAL";
    case Mode::LINEAR_WITH_STREAK: return "LINEAR_WITH_STREAK";
    case Mode::LINEAR_WITHOUT_STREAK: return "LINEAR_WITHOUT_STREAK";
  }
  return "";
}

struct RoundEndGame : ::testing::Test {
  std::unique_ptr<Duel> duel;
  ScriptedAds ads;

  /// A fresh game in `mode` past its tutorial, on the in-match screen at
  /// `level` of stage 0; `setUp` edits the record first.
  void Boot(Mode mode, int32_t slapRework = 0, int32_t level = 0,
            const std::function<void(game::PlayerData&)>& setUp = {}, bool continueOffer = false) {
    duel = std::make_unique<Duel>(
        5, nlohmann::json{{"game", {{"gameMode", ModeName(mode)}, {"slapRework", slapRework}, {"continueOffer", continueOffer}}},
                          {"ads", {{"noThxDelay", 0.5}}}});
    duel->UseAds(&ads);
    auto& record = GameManager::PlayerData();
    record.SetTutorial(false);
    if (setUp) setUp(record);
    duel->RunUntil(10, [&] { return ui().CurrentScreen() == Screen::HOME_PANEL; });
    ASSERT_TRUE(Click("StartButton"));
    Go(level);
  }
  void TearDown() override {
    duel.reset();
    pc::automation::ResetAll();
    GameManager::PlayerData() = game::PlayerData{};
  }

  GameManager& gm() { return duel->gm(); }
  game::UIManager& ui() { return *gm().UIManager(); }
  game::LevelComplatePanel& panel() {
    return *dynamic_cast<game::LevelComplatePanel*>(ui().FindByScreen(Screen::LEVEL_COMPLETE_PANEL));
  }
  pc::Dialogs& dialogs() { return *duel->world().services().dialogs; }

  /// The next fight at `level` of the current stage.
  void Go(int32_t level) {
    game::LevelManager& levels = *gm().LevelManager();
    levels.SetCurrentLevel(game::LevelManager::FindLevelById(levels.currentStage(), level));
    gm().ResetPlayers(true, false);
    duel->Run(0.2f);
  }

  /// A finger's tap on the named UI object, where a tap would reach it.
  bool Click(const char* name) {
    auto at = duel->world().services().ui->LocateClickable(name);
    if (!at) return false;
    duel->world().input().PointerDown(*at);
    duel->world().Step(1.0f / 60);
    duel->world().input().PointerUp(*at);
    duel->world().Step(1.0f / 60);
    return true;
  }
  /// Waits up to `seconds` for the named object to take a tap, then taps it.
  bool ClickWhenUp(const char* name, float seconds = 6) {
    if (!duel->RunUntil(seconds, [&] { return duel->world().services().ui->LocateClickable(name).has_value(); }))
      return false;
    return Click(name);
  }
  bool Clickable(const char* name) { return duel->world().services().ui->LocateClickable(name).has_value(); }
  bool OnRoundEnd() { return ui().CurrentScreen() == Screen::LEVEL_COMPLETE_PANEL; }

  /// The player's knock-out slap of `grade` lands; runs until the round end screen is up.
  void WinRound(HitType grade = HitType::GOOD) {
    ASSERT_EQ(ui().CurrentScreen(), Screen::GAME_PLAY_PANEL);
    gm().opponent()->SetCurrentHp(1);
    gm().Hit(game::SlapGrade{.hitType = grade, .hitForce = GameManager::HitForce::KILL});
    gm().opponent()->Head()->hit = true;
    gm().OnHitHead();
    ASSERT_TRUE(duel->RunUntil(20, [&] { return OnRoundEnd(); })) << "the ruler never opened the round end screen";
  }
  /// The player misses until an opponent slap lands on 1 health left; runs until the round end screen is up.
  void LoseRound() {
    ASSERT_EQ(ui().CurrentScreen(), Screen::GAME_PLAY_PANEL);
    for (int turn = 0; turn < 20 && !OnRoundEnd(); ++turn) {
      gm().player()->SetCurrentHp(1);
      duel->PlayerTurn(HitType::NONE);
      duel->RunUntil(12, [&] { return OnRoundEnd() || (gm().player() && gm().MyTurn() && gm().player()->canHit); });
    }
    ASSERT_TRUE(OnRoundEnd()) << "no opponent slap landed in 20 turns";
  }
  /// As LoseRound, up to the player's knock-out (the round end screen may be a popup away).
  void KnockOutThePlayer() {
    for (int turn = 0; turn < 20 && gm().phase() != GameManager::Phase::RoundLost; ++turn) {
      gm().player()->SetCurrentHp(1);
      duel->PlayerTurn(HitType::NONE);
      duel->RunUntil(12, [&] {
        return gm().phase() == GameManager::Phase::RoundLost || (gm().player() && gm().MyTurn() && gm().player()->canHit);
      });
    }
    ASSERT_EQ(gm().phase(), GameManager::Phase::RoundLost);
  }
  /// Coins granted since the trace event `from`, by reason.
  std::vector<std::pair<std::string, int>> Grants(size_t from = 0) const {
    std::vector<std::pair<std::string, int>> out;
    for (size_t i = from; i < duel->trace.size(); ++i)
      if (duel->trace[i]["ev"] == "coins" && duel->trace[i]["delta"].get<int>() > 0)
        out.emplace_back(duel->trace[i]["reason"].get<std::string>(), duel->trace[i]["delta"].get<int>());
    return out;
  }
  /// Names of the popups opened since trace event `from`.
  std::vector<std::string> PopupsOpened(size_t from = 0) const {
    std::vector<std::string> out;
    for (size_t i = from; i < duel->trace.size(); ++i) {
      const auto& e = duel->trace[i];
      if (e["ev"] == "popup" && e.value("event", "") == "open" && e["name"] != "round_end")
        out.push_back(e["name"].get<std::string>());
    }
    return out;
  }
};

}  // namespace scenario
