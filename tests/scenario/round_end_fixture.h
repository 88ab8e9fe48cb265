#pragma once
// The whole headless game in this process, at the round end screen: rounds
// won through the real knock-out and ruler, rounds lost to a real opponent
// slap, and the screen's buttons pressed as taps. The local ad network's
// videos are watched, closed early or missing as the test says, and no
// interstitial shows (each attempt is counted from the ad manager's log).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fighters_duel.h"
#include "game/progression/level_manager.h"
#include "game/services/ad_manager.h"
#include "game/ui/level_complate_panel.h"
#include "engine/ads/local_ads.h"
#include "platform/ads.h"
#include "platform/automation.h"
#include "platform/log.h"
#include "platform/dialogs.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace scenario {

using Mode = GameManager::Mode;
using Screen = game::UIManager::Screen;

inline const char* ModeName(Mode m) {
  switch (m) {
    case Mode::NORMAL: return "NORMAL";
    case Mode::LINEAR_WITH_STREAK: return "LINEAR_WITH_STREAK";
    case Mode::LINEAR_WITHOUT_STREAK: return "LINEAR_WITHOUT_STREAK";
  }
  return "";
}

/// How the local network's rewarded videos go.
enum class Video { None, Watched, ClosedEarly };

struct RoundEndGame : ::testing::Test {
  std::unique_ptr<Duel> duel;
  /// Set before Boot.
  Video video = Video::None;
  /// Interstitials asked for since Boot (or since the test reset it).
  int interstitialAsks = 0;
  int logSink_ = -1;

  /// A fresh game in `mode` past its tutorial, on the in-match screen at
  /// `level` of stage 0; `setUp` edits the record first.
  void Boot(Mode mode, int32_t slapRework = 0, int32_t level = 0,
            const std::function<void(game::PlayerData&)>& setUp = {}, bool continueOffer = false) {
    // The pacing never lets an interstitial show; the attempts still count.
    duel = std::make_unique<Duel>(
        5, nlohmann::json{{"game", {{"gameMode", ModeName(mode)}, {"slapRework", slapRework}, {"continueOffer", continueOffer}}},
                          {"ads", {{"noThxDelay", 0.5}, {"adFrequency", 100000}}}});
    SetVideo(video);
    interstitialAsks = 0;
    logSink_ = pc::AddLogSink([this](std::string_view line) {
      if (line == "***  ShowInterstitial ***") ++interstitialAsks;
    });
    auto& record = GameManager::PlayerData();
    record.SetTutorial(false);
    if (setUp) setUp(record);
    duel->RunUntil(10, [&] { return ui().CurrentScreen() == Screen::HOME_PANEL; });
    ASSERT_TRUE(Click("StartButton"));
    Go(level);
  }
  void TearDown() override {
    if (logSink_ >= 0) pc::RemoveLogSink(logSink_);
    logSink_ = -1;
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

  /// What the round's first tap does to the cross-promotion tile (the
  /// rounds here skip that tap): it goes, and is no longer meant to be up.
  void StartPlay() {
    game::UIManager::HideCrossPromoPopup();
    game::UIManager::SetCrossPoromoVisible(false);
  }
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
  /// How the network's next videos go (a video now filling is loaded within a few seconds).
  void SetVideo(Video how) {
    video = how;
    auto& network = dynamic_cast<pc::LocalAds&>(*duel->world().services().ads);
    pc::LocalAdsSettings knobs = network.Settings();
    knobs.fillRate = how == Video::None ? 0 : 1;
    knobs.reward = how == Video::ClosedEarly ? pc::LocalAdsSettings::Reward::CloseEarly : pc::LocalAdsSettings::Reward::Watch;
    // A short video to watch; one long enough for the viewer to close it early.
    knobs.videoSeconds = how == Video::ClosedEarly ? 3.0f : 0.3f;
    network.SetSettings(knobs);
  }
  bool VideoReady() {
    game::AdManager* ads = game::AdManager::Instance();
    return ads && duel->world().services().ads->IsReady(pc::AdFormat::Rewarded, ads->rewardedAdUnitId());
  }
  /// Taps a video button and sees its video through (closing it when it
  /// may be closed); true when a video showed.
  bool Watch(const char* name) {
    if (!ClickWhenUp(name)) return false;
    pc::Ads& ads = *duel->world().services().ads;
    if (!duel->RunUntil(1, [&] { return ads.IsShowing(); })) return false;
    for (int i = 0; i < 600 && ads.IsShowing(); ++i)
      if (!Click("AdClose")) duel->world().Step(1.0f / 60);
    duel->Run(0.1f);
    return !ads.IsShowing();
  }
  /// The rewarded placements logged to the social service since trace event `from`.
  std::vector<std::string> Placements(size_t from = 0) const {
    std::vector<std::string> out;
    for (size_t i = from; i < duel->trace.size(); ++i) {
      const auto& e = duel->trace[i];
      if (e["ev"] == "analytics" && e["name"] == "REWARD_VIDEO") out.push_back(e["params"]["REWARD"]);
    }
    return out;
  }
  bool OnRoundEnd() { return ui().CurrentScreen() == Screen::LEVEL_COMPLETE_PANEL; }

  /// The player's knock-out slap of `grade` lands; runs until the round end screen is up.
  void WinRound(HitType grade = HitType::GOOD) {
    ASSERT_EQ(ui().CurrentScreen(), Screen::GAME_PLAY_PANEL);
    StartPlay();
    gm().opponent()->SetCurrentHp(1);
    gm().Hit(game::SlapGrade{.hitType = grade, .hitForce = GameManager::HitForce::KILL});
    gm().opponent()->Head()->hit = true;
    gm().OnHitHead();
    ASSERT_TRUE(duel->RunUntil(20, [&] { return OnRoundEnd(); })) << "the ruler never opened the round end screen";
  }
  /// The player misses until an opponent slap lands on 1 health left; runs until the round end screen is up.
  void LoseRound() {
    ASSERT_EQ(ui().CurrentScreen(), Screen::GAME_PLAY_PANEL);
    StartPlay();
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
