// The ad service against the local ad network: start-up and the consent
// handshake, the remote variables as the network delivers them, interstitial
// pacing with the review prompt, rewarded videos with and without a video
// ready, the ad counters and their events.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/local_ads.h"
#include "engine/core/diagnostics.h"
#include "game/combat/ai_manager.h"
#include "game/combat/health_manager.h"
#include "game/combat/power_manager.h"
#include "game/match/game_manager.h"
#include "game/progression/player_data.h"
#include "game/services/ad_manager.h"
#include "game/services/analytics_marketing.h"
#include "game/services/analytics_social.h"
#include "game/ui/gdpr_popup.h"
#include "game/ui/ui_manager.h"
#include "platform/analytics.h"
#include "platform/dialogs.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace game {
namespace {

using RewardType = AdManager::RewardType;

// Flattens each event into one line so that tests can count exact matches. Empty parameters are
// left out with their space, which is why "marketing watch_inter_3" matches whole.
struct CapturedAnalytics : pc::Analytics {
  std::vector<std::string> events;  // "sink name params"
  void LogEvent(std::string_view sink, std::string_view name, const nlohmann::json& params) override {
    events.push_back(std::string(sink) + " " + std::string(name) + (params.empty() ? "" : " " + params.dump()));
  }
  int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

/// A network that starts, loads and pays at once, unless a test says otherwise.
pc::LocalAdsSettings Quick() {
  return {.startDelay = 0.0f, .loadLatency = 0, .closeDelay = 0, .videoSeconds = 0.1f};
}

// Holds the ad service with the managers, popup and network it works with. The raw pointers lead
// into the current world and are good until the next Make or Reset. The record, the tuning and the
// save count live outside that world and carry over from one Make to the next.
struct Ads : ::testing::Test {
  pc::Services services;
  std::unique_ptr<pc::World> world;
  std::unique_ptr<pc::Dialogs> dialogs;
  std::unique_ptr<pc::LocalAds> network;
  CapturedAnalytics analytics;
  std::vector<nlohmann::json> trace;
  PlayerData record;
  Tuning tuning;
  int saves = 0;
  GDPRPopup* popup = nullptr;
  UIManager* ui = nullptr;
  PowerManager* power = nullptr;
  AIManager* ai = nullptr;
  AdManager* ads = nullptr;

  Ads() {
    pc::SetTraceSink([this](std::string_view name, const nlohmann::json& fields) {
      // The fields are copied because the trace outlives the call, and the event's name is stored
      // among them as "ev" for the filters below.
      nlohmann::json e = fields;
      e["ev"] = std::string(name);
      trace.push_back(std::move(e));
    });
  }
  ~Ads() override {
    // The world goes first, while the trace sink, the analytics and the record it may still reach
    // are alive. The game count is static, so it is put back to 0 for the tests that follow.
    Reset();
    pc::ClearTraceSink();
    GameManager::SetGameCount(0);
  }

  // Builds a new world around one AdManager, with the network, its remote variables and the
  // manager's settings chosen by the test. It stops short of Init, so a test can still add
  // listeners or try calls before the start.
  AdManager& Make(pc::LocalAdsSettings net = Quick(), AdManager::Settings s = {}, pc::RemoteVariables remote = {}) {
    Reset();
    world = std::make_unique<pc::World>(services);
    dialogs = pc::CreateUiDialogs(*world);
    network = pc::LocalAds::Create(*world, net, std::move(remote), 7);
    // The dialogs and the network are created from the world, so the services can point to them
    // only now; this still comes before the first component is added.
    services.dialogs = dialogs.get();
    services.ads = network.get();
    services.analytics = &analytics;
    // Makes the network a system of the world, so that Run drives its delays and videos along with
    // the game.
    world->AddSystem(network.get());
    world->CreateObject("SocialAnalytics").AddComponent<SocialAnalytics>(&analytics);
    world->CreateObject("MarketingAnalytics").AddComponent<MarketingAnalytics>(&analytics);
    pc::SceneObject& managers = world->CreateObject("Managers");
    power = &managers.AddComponent<PowerManager>(PowerManager::Settings{}, tuning);
    auto& health = managers.AddComponent<HealthManager>(HealthManager::Settings{}, tuning);
    ai = &managers.AddComponent<AIManager>(AIManager::Settings{}, *power, health, tuning);
    ui = &world->CreateObject("UI").AddComponent<UIManager>();
    pc::SceneObject& popupObject = world->CreateObject("GDPRPopup");
    popup = &popupObject.AddComponent<GDPRPopup>();
    pc::Ref<pc::SceneObject>* pages[] = {&popup->page1, &popup->page2, &popup->page3, &popup->page4};
    for (auto* page : pages) {
      pc::SceneObject& p = world->CreateObject("Page");
      p.transform().SetParent(&popupObject.transform());
      *page = p.GetRef();
    }
    popup->Bind(record);
    popup->Init();
    ads = &world->CreateObject("AdManager").AddComponent<AdManager>(s);
    ads->Bind({.record = &record, .save = [this] { ++saves; }, .gdprPopup = popup, .ui = ui, .tuning = &tuning,
               .ai = ai, .power = power});
    // Drops what the setup itself reported, so that counts start with the test's own actions.
    analytics.events.clear();
    trace.clear();
    return *ads;
  }
  void Reset() {
    // The world has the network as a system and components that use the dialogs, so it is
    // destroyed before either of them.
    world.reset();
    network.reset();
    dialogs.reset();
  }
  void Run(float seconds) {
    // Rounds to whole frames of 1/60 s: 0.1 s becomes 6.5 cut to 6 steps, and 0.3 s becomes 18.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world->Step(1.0f / 60);
  }
  /// Init, and the frames the quick network needs to start and fill.
  void Start(bool gdprConfirmed = false, bool playerConsent = true) {
    ads->Init(gdprConfirmed, playerConsent);
    Run(0.1f);
  }
  std::vector<nlohmann::json> Ad(const std::string& event) const {
    std::vector<nlohmann::json> out;
    // Every entry has "ev", but "event" is read only once the entry is known to be an ad: reading
    // a missing key of a const json object is undefined.
    for (const auto& e : trace)
      if (e["ev"] == "ad" && e["event"] == event) out.push_back(e);
    return out;
  }
  /// Presses a button of the network's overlays the way a tap would.
  bool Press(const char* name) {
    pc::SceneObject* o = world->FindObject(name);
    // A button that is missing or hidden answers false, as a player could not tap it; tests use
    // this to show that a button is not up yet.
    if (!o || !o->ActiveInHierarchy()) return false;
    return o->GetComponent<pc::Button>()->Click();
  }
};

// --- Start-up and consent ---

TEST_F(Ads, TheConsentHandshakeInEachStateOnFirstAndLaterStarts) {
  struct Case {
    pc::ConsentDialogState state;
    bool gdprConfirmed, playerConsent;
    bool popupAtPage1, loadsAtOnce, consentApplied;
    const char* consentPassed;  // "" = none
    bool forgets;
  };
  using S = pc::ConsentDialogState;
  // Consent is passed on only where the dialog applies and an answer was already given. An
  // unanswered first start opens the popup and holds the ads back; where the dialog does not apply
  // or the state is unknown, ads load at once and nothing is passed, saved or forgotten.
  const Case cases[] = {
      {S::Applies, false, true, true, false, true, "", false},          // first start: ask first
      {S::Applies, true, true, false, true, true, "true", false},       // later start, agreed
      {S::Applies, true, false, false, true, true, "false", true},      // later start, refused: forget again
      {S::DoesNotApply, false, true, false, true, false, "", false},
      {S::DoesNotApply, true, false, false, true, false, "", false},
      {S::Unknown, false, true, false, true, false, "", false},
  };
  for (const Case& c : cases) {
    pc::LocalAdsSettings net = Quick();
    net.consent = c.state;
    Make(net);
    Start(c.gdprConfirmed, c.playerConsent);
    const std::string at = "state " + std::to_string(static_cast<int>(c.state)) + " confirmed " +
                           std::to_string(c.gdprConfirmed) + " consent " + std::to_string(c.playerConsent);
    EXPECT_EQ(popup->ShownPage() == 1, c.popupAtPage1) << at;
    EXPECT_EQ(ads->adLoaded(), c.loadsAtOnce) << at;
    EXPECT_EQ(Ad("load").empty(), !c.loadsAtOnce) << at;
    EXPECT_EQ(record.ConsentApplied(), c.consentApplied) << at;
    EXPECT_EQ(saves, c.consentApplied ? 1 : 0) << at;
    const auto consent = Ad("consent");
    // Compared as JSON text, so that "no consent event" can be the empty string beside "true" and
    // "false".
    EXPECT_EQ(consent.empty() ? "" : consent[0]["value"].dump(), c.consentPassed) << at;
    EXPECT_EQ(analytics.Count("attribution forget_device"), c.forgets ? 1 : 0) << at;
    // Make keeps the record and the save count, so the next case would otherwise start with this
    // one's consent already applied.
    record = PlayerData{};
    saves = 0;
  }
}

TEST_F(Ads, ClosingTheConsentPopupKeepsTheAnswerAndLetsAdsLoad) {
  pc::LocalAdsSettings net = Quick();
  net.consent = pc::ConsentDialogState::Applies;
  Make(net);
  Start();
  ASSERT_EQ(popup->ShownPage(), 1);
  ASSERT_FALSE(ads->adLoaded());
  // The start has saved once already, for the consent dialog that applies; the count below should
  // show the one save of the answer.
  saves = 0;

  popup->onCloseGDPR.Invoke(true, false);  // analytics yes, personalised ads no
  Run(0.1f);
  EXPECT_TRUE(record.AnalyticsOn());
  EXPECT_FALSE(record.AdvertisingOn());
  // The player's consent follows the second answer, the one for personalised ads. Saying yes to
  // analytics does not stop the device from being forgotten.
  EXPECT_FALSE(record.PlayerConsent());
  EXPECT_TRUE(record.GDPRConfirmed());
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(Ad("consent").back()["value"], false);
  EXPECT_EQ(analytics.Count("attribution forget_device"), 1);
  EXPECT_TRUE(ui->gdprBanner.active);
  EXPECT_TRUE(ads->adLoaded());  // the first close loads
  EXPECT_EQ(Ad("banner").back()["shown"], true);

  // Asked again later from the banner: now it only brings the banner ad back.
  ads->HideBanner();
  // Taken before the second close, so that an equal count afterwards proves no further load was
  // asked for. The second answer agrees, so the forget count stays at 1 as well.
  const size_t loads = Ad("load").size();
  popup->onCloseGDPR.Invoke(true, true);
  Run(0.1f);
  EXPECT_TRUE(record.PlayerConsent());
  EXPECT_FALSE(ui->gdprBanner.active);
  EXPECT_EQ(Ad("consent").back()["value"], true);
  EXPECT_EQ(Ad("load").size(), loads);
  EXPECT_EQ(Ad("banner").back()["shown"], true);
  EXPECT_EQ(analytics.Count("attribution forget_device"), 1);
}

TEST_F(Ads, ANetworkThatNeverStartsLoadsNothingAndKeepsTheTuning) {
  pc::LocalAdsSettings net = Quick();
  // No delay at all means that the network never starts. Its remote value of 5 is then never
  // delivered and the delay keeps the 2 it was set to.
  net.startDelay.reset();
  Make(net, {.noThxDelay = 2}, {{"no_thanks", "5"}});
  Start();
  Run(2);
  EXPECT_FALSE(ads->adLoaded());
  EXPECT_FLOAT_EQ(ads->NoThxDelay(), 2);
  EXPECT_FALSE(ads->ShowRewardVideo(RewardType::HEALTH_REWARD, [](RewardType) {}));
}

// --- Remote variables, as delivered ---

TEST_F(Ads, RemoteVariablesArriveWithTheStartAndReachTheirFields) {
  int fired = 0;
  std::string stageConfig = "unset";
  Make(Quick(), {},
       {{"ad_start", " 3 "},
        {"hp_config", "12"},
        {"stage_config", "{\"any\": 1}"},
        {"experiment_group", "b_010126"},
        {"slap_rework", "2"},
        {"player_great_hit", "2.5"},
        {"game_mode", "1"},
        {"opp_turn_delay", "-1"}});
  // Added before Start, because the variables are delivered together with the network's start and
  // the event fires once.
  ads->dataEvent.AddListener([&](const std::string& text) {
    ++fired;
    stageConfig = text;
  });
  Start();
  EXPECT_EQ(ads->settings().adStartCount, 3);
  EXPECT_FLOAT_EQ(ai->AIHpFactor(), 12.0f);
  EXPECT_EQ(tuning.slapRework, 2);
  EXPECT_FLOAT_EQ(power->PlayerGreatHitMultiplier(), 2.5f);
  EXPECT_EQ(tuning.gameMode, Mode::LINEAR_WITH_STREAK);
  EXPECT_FLOAT_EQ(ads->OppTurnDelay(), 1);  // -1 reads as 1
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(stageConfig, "{\"any\": 1}");
  EXPECT_EQ(analytics.Count(R"(social experiment_group {"letter_mmddyy":"b_010126"})"), 1);
  std::vector<std::string> keys;
  for (const auto& e : trace)
    if (e["ev"] == "remote") keys.push_back(e["key"]);
  // The order is the one in which the values are applied, not the one in which they were listed:
  // opp_turn_delay comes third here and last above. The stage config goes out through dataEvent
  // and is not among these keys.
  EXPECT_EQ(keys, (std::vector<std::string>{"ad_start", "hp_config", "opp_turn_delay", "experiment_group",
                                            "slap_rework", "player_great_hit", "game_mode"}));
}

// --- Interstitials ---

TEST_F(Ads, InterstitialPacingByRoundCountAndThePacingClock) {
  struct Case {
    int32_t adStartCount, adFrequency;
    float seconds;  // game time run before the attempt
    int32_t gameCount;
    bool shown;
  };
  // Two conditions must both hold: the round count is a multiple of the start count, and the
  // clock's whole seconds are above the frequency. The clock counts 0 to 59 and wraps, so 30.5 s
  // reads 30 and fails against 30, 31.5 s reads 31 and passes, and 61.5 s reads 1 and fails again.
  const Case cases[] = {
      {0, -1, 0.5f, 7, true},    // start count 0 reads as 1: every round end qualifies
      {-4, -1, 0.5f, 7, true},   // so does a negative one
      {3, -1, 0.5f, 6, true},    // a multiple of the start count
      {3, -1, 0.5f, 7, false},   // not a multiple
      {1, 30, 30.5f, 1, false},  // the clock's 30 is not above 30
      {1, 30, 31.5f, 1, true},
      {1, 30, 61.5f, 1, false},  // the clock wraps: 61 s reads 1
      {1, 58, 59.5f, 1, true},   // 59 is the clock's highest
      {1, 59, 59.5f, 1, false},  // 59 or more: never
      {1, -5, 0.0f, 1, true},    // a negative frequency always holds
  };
  for (const Case& c : cases) {
    Make(Quick(), {.adStartCount = c.adStartCount, .adFrequency = c.adFrequency});
    Start();
    // Start has already run some frames; without the reset they would be added to the time of the
    // case.
    ads->ResetPacingClock();
    // Steps of 0.25 s are exact in binary, so the clock gathers no rounding error near a whole
    // second: 30.5 s is 122 steps. The small margin guards the last comparison.
    for (float t = 0; t + 0.25f <= c.seconds + 1e-4f; t += 0.25f) world->Step(0.25f);
    ads->ShowInterstitial(c.gameCount);
    EXPECT_EQ(Ad("shown").size(), c.shown ? 1u : 0u)
        << "start " << c.adStartCount << " freq " << c.adFrequency << " t " << c.seconds << " count " << c.gameCount;
    if (c.shown) {
      // Showing an ad starts the wait for the next one from zero.
      EXPECT_EQ(ads->timeElapsed(), 0.0f);
    }
    EXPECT_GE(ads->settings().adStartCount, 1);
  }
}

TEST_F(Ads, NoInterstitialReadyDropsTheAttempt) {
  pc::LocalAdsSettings net = Quick();
  net.fillRate = 0;
  Make(net, {.adStartCount = 1, .adFrequency = -1});
  Start();
  ads->ShowInterstitial(1);
  // Gives a postponed ad the time to appear: an attempt with nothing ready is dropped, not kept
  // for later.
  Run(0.1f);
  EXPECT_TRUE(Ad("shown").empty());
  EXPECT_FALSE(network->IsShowing());
}

TEST_F(Ads, ClosingAnInterstitialCountsItAndEveryFourthRoundAsksForAReview) {
  // 8 is a multiple of four and asks, 6 is not. 0 is a multiple as well but must not ask, since no
  // round has been played; the ad call gets 1 in its place.
  for (int32_t rounds : {6, 8, 0}) {
    Make(Quick(), {.adStartCount = 1, .adFrequency = -1});
    Start();
    GameManager::SetGameCount(rounds);
    record.SetWatchInter(2);
    ads->ShowInterstitial(rounds == 0 ? 1 : rounds);
    Run(0.1f);
    ASSERT_TRUE(Press("AdClose")) << rounds;
    Run(0.1f);
    EXPECT_EQ(record.WatchInter(), 3) << rounds;
    // The event's name carries the new total: 2 views in the record plus this one.
    EXPECT_EQ(analytics.Count("marketing watch_inter_3"), 1) << rounds;
    size_t reviews = 0;
    for (const auto& e : trace) reviews += e["ev"] == "review";
    EXPECT_EQ(reviews, rounds == 8 ? 1u : 0u) << rounds;
    // The next one is on its way at once.
    EXPECT_EQ(Ad("load").back()["format"], "interstitial");
  }
}

TEST_F(Ads, AdClicksAndViewsCountOnFromTheRecord) {
  // The counters live in the record and never reset: the fifth click sends 5.
  pc::LocalAdsSettings net = Quick();
  // Each ad shown is clicked by the network itself, so one interstitial and one rewarded video
  // move all four counters.
  net.autoClick = true;
  Make(net, {.adStartCount = 1, .adFrequency = -1});
  Start();
  record.SetClickInter(4);
  record.SetClickReward(9);
  record.SetWatchReward(0);
  ads->ShowInterstitial(1);
  Run(0.1f);
  ASSERT_TRUE(Press("AdClose"));
  Run(0.1f);
  ASSERT_TRUE(ads->ShowRewardVideo(RewardType::POWER_REWARD, [](RewardType) {}));
  // Longer than the 0.1 s video, because the close button works only after the video has paid.
  Run(0.3f);
  ASSERT_TRUE(Press("AdClose"));
  Run(0.1f);
  EXPECT_EQ(record.ClickInter(), 5);
  EXPECT_EQ(record.ClickReward(), 10);
  EXPECT_EQ(record.WatchReward(), 1);
  for (const char* e : {"marketing click_inter_5", "marketing watch_inter_1", "marketing click_rewarded_10",
                        "marketing watch_rewarded_1"})
    EXPECT_EQ(analytics.Count(e), 1) << e;
  // At least one save for each of the four counters that moved: two clicks and two views.
  EXPECT_GE(saves, 4);
}

// --- Rewarded videos ---

TEST_F(Ads, ARequestWithNoVideoStillBecomesTheLatestRequest) {
  Make();
  Start();
  int healthRewards = 0, helmetRewards = 0;
  // This video does play, but the refused helmet request that follows replaces both the reward
  // type and the callback. When the video ends, its reward goes to the helmet and the health
  // callback is not called.
  ASSERT_TRUE(ads->ShowRewardVideo(RewardType::HEALTH_REWARD, [&](RewardType t) {
    EXPECT_EQ(t, RewardType::HEALTH_REWARD);
    ++healthRewards;
  }));
  // While it plays no other video is ready: that request answers false, yet
  // it is the one kept.
  EXPECT_FALSE(ads->ShowRewardVideo(RewardType::HELMET_REWARD, [&](RewardType) { ++helmetRewards; }));
  EXPECT_EQ(ads->rewardType(), RewardType::HELMET_REWARD);
  Run(0.3f);
  EXPECT_EQ(healthRewards, 0);
  EXPECT_EQ(helmetRewards, 1);
}

TEST_F(Ads, AVideoClosedEarlyPaysNothingAndSaysSo) {
  pc::LocalAdsSettings net = Quick();
  net.videoSeconds = 5;
  Make(net);
  Start();
  int rewarded = 0, closedEmpty = 0;
  ASSERT_TRUE(ads->ShowRewardVideo(RewardType::HELMET_REWARD, [&](RewardType) { ++rewarded; }, [&] { ++closedEmpty; }));
  // One second into a five-second video, so the reward is still open. Skipping now runs the third
  // argument, the callback for a close without reward, and not the second.
  Run(1);
  EXPECT_FALSE(Press("AdClose"));  // only once it has paid
  ASSERT_TRUE(Press("AdSkip"));
  Run(0.1f);
  EXPECT_EQ(rewarded, 0);
  EXPECT_EQ(closedEmpty, 1);
  EXPECT_EQ(record.WatchReward(), 1);  // a closed video counts as watched
}

TEST_F(Ads, AFailedLoadTriesAgainEveryThreeSeconds) {
  pc::LocalAdsSettings net = Quick();
  net.fillRate = 0;
  Make(net);
  Start();
  // With the 0.1 s of Start this makes 6.6 s, past the try at 6 s and short of the one at 9 s. The
  // Run(3) further down reaches 9.6 s and so takes in that next try.
  Run(6.5f);
  size_t rewardedLoads = 0;
  for (const auto& e : Ad("load")) rewardedLoads += e["format"] == "rewarded";
  EXPECT_EQ(rewardedLoads, 3u);  // at 0, 3 and 6 s
  // Filled again, the next try succeeds.
  pc::LocalAdsSettings filled = network->Settings();
  filled.fillRate = 1;
  network->SetSettings(filled);
  Run(3);
  EXPECT_TRUE(ads->ShowRewardVideo(RewardType::POWER_REWARD, [](RewardType) {}));
}

TEST_F(Ads, NoVideoReadyNeverGrantsAndTheAlertRunsExactlyOneWayOut) {
  Make();
  int rewarded = 0;
  EXPECT_FALSE(ads->ShowRewardVideo(RewardType::HEALTH_REWARD, [&](RewardType) { ++rewarded; }));  // before Init
  EXPECT_EQ(rewarded, 0);

  int ok = 0, dismissed = 0;
  // Each alert ends in one of two callbacks. An unknown answer is refused and leaves the alert up
  // for a real one; after a real answer the alert is gone, so a second "OK" cannot run the
  // callback twice.
  ads->ShowNoVideoAlert([&] { ++ok; }, [&] { ++dismissed; });
  ASSERT_TRUE(dialogs->IsShowing());
  EXPECT_EQ(dialogs->Title(), "Video");
  EXPECT_EQ(dialogs->Message(), "No video ads available at this moment!");
  EXPECT_FALSE(dialogs->Answer("Cancel"));  // not an answer this alert knows
  EXPECT_TRUE(dialogs->Answer("OK"));
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(dismissed, 0);
  EXPECT_FALSE(dialogs->Answer("OK"));  // nothing up any more

  ads->ShowNoVideoAlert([&] { ++ok; }, [&] { ++dismissed; });
  EXPECT_TRUE(dialogs->Answer("dismiss"));
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(dismissed, 1);
}

TEST_F(Ads, TheTuningAndASecondAdManager) {
  // A delay above zero is used as set, even 0.5; zero and negative values read as 1.
  for (float set : {2.0f, 0.5f, 0.0f, -3.0f}) {
    Make(Quick(), {.oppTurnDelay = set});
    EXPECT_FLOAT_EQ(ads->OppTurnDelay(), set > 0 ? set : 1) << set;
  }
  // A later AdManager does not take over: Instance still gives the one that was there first.
  world->CreateObject("AdManager2").AddComponent<AdManager>();
  EXPECT_EQ(AdManager::Instance(), ads);
}

}  // namespace
}  // namespace game
