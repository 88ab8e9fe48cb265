// The local ad network on its own: its knobs, the remote variables it takes,
// when its notifications come, what its ads let the player do, and the
// pictures it puts on the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/local_ads.h"
#include "platform/automation.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace pc {
namespace {

// ApplyLocalAdsKnobs takes either the whole of a JSON object or nothing of it. Many rows sit near
// a limit: fill takes false or a share such as 0.25 but not 2, start_delay takes "never" but not
// -1, and video_seconds may not be 0 while close_delay may.
TEST(LocalAdsKnobs, EachKnobTakesItsValuesAndRefusesOthersWithoutChangingAnything) {
  struct Case {
    const char* json;
    bool ok;
  };
  const Case cases[] = {
      {R"({"fill": false})", true},           {R"({"fill": 0.25})", true},          {R"({"fill": 2})", false},
      {R"({"fill": "no"})", false},           {R"({"consent": "applies"})", true},  {R"({"consent": "yes"})", false},
      {R"({"start_delay": "never"})", true},  {R"({"start_delay": -1})", false},   {R"({"latency": 601})", false},
      {R"({"video_seconds": 0})", false},     {R"({"close_delay": 0})", true},      {R"({"display": "fail"})", true},
      {R"({"reward": "close_early"})", true}, {R"({"reward": "skip"})", false},     {R"({"click": 1})", false},
      {R"({"shazam": true})", false},         {R"({"ready": "rewarded", "debugger": true})", true},
  };
  for (const Case& c : cases) {
    LocalAdsSettings s;
    std::string error;
    EXPECT_EQ(ApplyLocalAdsKnobs(nlohmann::json::parse(c.json), s, &error), c.ok) << c.json << " " << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.json;
    }
  }
  // A refused line changes nothing, even the keys before its bad one.
  LocalAdsSettings s;
  EXPECT_FALSE(ApplyLocalAdsKnobs(nlohmann::json::parse(R"({"click": true, "fill": 7})"), s, nullptr));
  EXPECT_FALSE(s.autoClick);
  ASSERT_TRUE(ApplyLocalAdsKnobs(
      nlohmann::json::parse(R"({"fill": 0.5, "consent": "unknown", "start_delay": "never", "reward": "close_early"})"),
      s, nullptr));
  EXPECT_FLOAT_EQ(s.fillRate, 0.5f);
  EXPECT_EQ(s.consent, ConsentDialogState::Unknown);
  // "never" is held as an empty delay, which sets it apart from 0, a start without waiting.
  EXPECT_FALSE(s.startDelay.has_value());
  EXPECT_EQ(s.reward, LocalAdsSettings::Reward::CloseEarly);
}

// Remote variables are text: a string is taken as it is, spaces included, while 12 and true become
// "12" and "true". Objects, arrays and null are refused as values, and so is a top level that is
// no object.
TEST(LocalAdsRemote, TextAndNumbersAreTakenAndAnythingElseIsNamed) {
  std::string error;
  auto vars = RemoteVariablesFromJson(nlohmann::json::parse(R"({"ad_start": " 3 ", "hp_config": 12, "x": true})"),
                                      &error);
  ASSERT_TRUE(vars) << error;
  EXPECT_EQ(vars->at("ad_start"), " 3 ");
  EXPECT_EQ(vars->at("hp_config"), "12");
  EXPECT_EQ(vars->at("x"), "true");
  for (const char* bad : {R"({"stage_config": {"a": 1}})", R"({"k": [1]})", R"({"k": null})", R"([1, 2])"}) {
    // Cleared so that a reason left from the row before cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(RemoteVariablesFromJson(nlohmann::json::parse(bad), &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  EXPECT_NE(error.find("expected a JSON object"), std::string::npos);
}

// A world with a UI and a local ad network on it, rebuilt by Make for the settings under test.
// Listeners turn each callback into a short line in heard, so a test can compare both which
// notifications came and in what order. Time passes only in Run, and in the helpers that call it.
struct Network : ::testing::Test {
  Services services;
  std::unique_ptr<World> world;
  std::unique_ptr<Ui> ui;
  std::unique_ptr<LocalAds> ads;
  std::vector<std::string> heard;  // "format event unit"

  void Make(LocalAdsSettings s, RemoteVariables remote = {}, uint64_t seed = 3) {
    // The old network and UI were built on the old world, so they go before it is replaced.
    ads.reset();
    ui.reset();
    world = std::make_unique<World>(services);
    world->screen().width = 540;
    world->screen().height = 960;
    ui = std::make_unique<Ui>(*world);
    services.ui = ui.get();
    world->AddSystem(ui.get());
    ads = LocalAds::Create(*world, s, std::move(remote), seed);
    // The network is a system of the world, so stepping the world is what moves its delays and
    // delivers its notifications.
    world->AddSystem(ads.get());
    heard.clear();
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded}) {
      const std::string name = f == AdFormat::Interstitial ? "interstitial " : "rewarded ";
      // name is local to the loop and captured by copy; a reference would dangle by the time a
      // callback comes.
      ads->SetListeners(f, {.onLoaded = [=, this](const std::string& u) { heard.push_back(name + "loaded " + u); },
                            .onLoadFailed = [=, this](const std::string&,
                                                      int code) { heard.push_back(name + "failed " + std::to_string(code)); },
                            .onDisplayFailed = [=, this](const std::string&,
                                                         int code) { heard.push_back(name + "display_failed " + std::to_string(code)); },
                            .onDisplayed = [=, this](const std::string&) { heard.push_back(name + "displayed"); },
                            .onClicked = [=, this](const std::string&) { heard.push_back(name + "clicked"); },
                            .onHidden = [=, this](const std::string&) { heard.push_back(name + "hidden"); },
                            .onReward = [=, this](const std::string&, const std::string&, int amount) {
                              heard.push_back(name + "reward " + std::to_string(amount));
                            }});
    }
    ads->SetOnInitialized([this](const AdsConfiguration& c) {
      heard.push_back("initialized " + std::to_string(static_cast<int>(c.consentDialogState)));
    });
  }
  void TearDown() override {
    ads.reset();
    ui.reset();
    world.reset();
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to whole frames: 0.05 s is 3 frames, 0.9 s is 54.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world->Step(1.0f / 60);
  }
  bool Shown(const char* name) const {
    SceneObject* o = world->FindObject(name);
    // A missing object counts as not shown, so a test may ask before an ad has made its button.
    return o && o->ActiveInHierarchy();
  }
  bool Press(const char* name) {
    // A button that is not on the screen cannot be pressed, so the result also tells whether it
    // was there.
    if (!Shown(name)) return false;
    const bool pressed = world->FindObject(name)->GetComponent<Button>()->Click();
    Run(0.05f);
    return pressed;
  }
  /// Started and with one ad of `format` loaded.
  void Ready(AdFormat format, LocalAdsSettings s = {.startDelay = 0.0f, .loadLatency = 0}) {
    Make(s);
    ads->Initialize();
    Run(0.05f);
    ads->Load(format, "unit");
    Run(0.05f);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(ads->IsReady(format, "unit"));
    // Drops the start and load lines, so a test sees only what its own ad causes.
    heard.clear();
  }
};

TEST_F(Network, ItStartsAfterItsDelayAndAnswersLoadsAfterTheirLatency) {
  Make({.startDelay = 1.0f, .consent = ConsentDialogState::Applies, .loadLatency = 0.5f},
       {{"ad_start", "3"}});
  ads->Load(AdFormat::Interstitial, "early");  // before the start: refused, later
  EXPECT_TRUE(heard.empty());                   // never inside the call
  // Until the network has started the fallback comes back, although ad_start was given to Make.
  EXPECT_EQ(ads->GetRemoteVariable("ad_start", "none"), "none");
  ads->Initialize();
  Run(0.9f);
  // 0.9 s is short of the 1 s start delay: only the refused load has been answered, with code -1.
  EXPECT_EQ(heard, std::vector<std::string>{"interstitial failed -1"});
  EXPECT_FALSE(ads->IsInitialized());
  Run(0.2f);
  EXPECT_EQ(heard.back(), "initialized 1");
  EXPECT_EQ(ads->GetRemoteVariable("ad_start", "none"), "3");
  EXPECT_EQ(ads->GetRemoteVariable("missing", ""), "");
  ads->Load(AdFormat::Rewarded, "r");
  Run(0.4f);
  // 0.4 s of the 0.5 s latency have passed; the next 0.2 s complete it.
  EXPECT_FALSE(ads->IsReady(AdFormat::Rewarded, "r"));
  Run(0.2f);
  EXPECT_TRUE(ads->IsReady(AdFormat::Rewarded, "r"));
  EXPECT_FALSE(ads->IsReady(AdFormat::Rewarded, "another unit"));
  EXPECT_EQ(heard.back(), "rewarded loaded r");
}

// Repeats the same 24 loads to show that one seed gives one pattern, with F for a filled load and
// - for none.
TEST_F(Network, TheFillRateIsDrawnFromTheSeed) {
  auto fills = [&](uint64_t seed) {
    // Without a close delay, Escape can end an ad at once.
    Make({.startDelay = 0.0f, .loadLatency = 0, .fillRate = 0.5f, .closeDelay = 0}, {}, seed);
    ads->Initialize();
    Run(0.05f);
    std::string pattern;
    for (int i = 0; i < 24; ++i) {
      ads->Load(AdFormat::Interstitial, "u");
      Run(0.05f);
      const bool filled = ads->IsReady(AdFormat::Interstitial, "u");
      pattern += filled ? 'F' : '-';
      // A filled ad is shown and closed, which uses it up; otherwise it would stay ready and the
      // next round would say nothing about a new load.
      if (filled) {
        ads->Show(AdFormat::Interstitial, "u");
        Run(0.05f);
        world->input().KeyDown("Escape");
        Run(0.05f);
        world->input().KeyUp("Escape");
      }
    }
    return pattern;
  };
  const std::string a = fills(11);
  EXPECT_EQ(a, fills(11));
  EXPECT_NE(a.find('F'), std::string::npos);
  // Both signs must occur, or a rate stuck at 0 or 1 would pass too.
  EXPECT_NE(a.find('-'), std::string::npos);
}

TEST_F(Network, AnInterstitialClosesOnlyOnceItsWaitIsOver) {
  Ready(AdFormat::Interstitial, {.startDelay = 0.0f, .loadLatency = 0, .closeDelay = 2});
  ads->Show(AdFormat::Interstitial, "unit");
  EXPECT_TRUE(ads->IsShowing());
  Run(1);
  EXPECT_FALSE(Shown("AdClose"));
  world->input().KeyDown("Escape");  // back does nothing yet either
  Run(0.05f);
  world->input().KeyUp("Escape");
  EXPECT_TRUE(ads->IsShowing());
  ASSERT_TRUE(Press("AdClick"));
  // Brings the total to 1 + 0.05 + 0.05 + 1.1 = 2.2 s, more than the 2 s wait.
  Run(1.1f);
  ASSERT_TRUE(Press("AdClose"));
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_EQ(heard, (std::vector<std::string>{"interstitial displayed", "interstitial clicked", "interstitial hidden"}));
  EXPECT_FALSE(ads->IsReady(AdFormat::Interstitial, "unit"));  // used up
}

TEST_F(Network, ARewardedVideoPaysAtTheEndAndNotWhenClosedEarly) {
  struct Case {
    const char* how;
    std::vector<std::string> heard;
  };
  // Four ways through a 2 s video. Only watching to the end earns the reward, which comes before
  // hidden; a failed display reports neither displayed nor hidden.
  const Case cases[] = {
      {"watch", {"rewarded displayed", "rewarded reward 1", "rewarded hidden"}},
      {"skip", {"rewarded displayed", "rewarded hidden"}},
      {"close_early", {"rewarded displayed", "rewarded hidden"}},
      {"display_fail", {"rewarded display_failed -23"}},
  };
  for (const Case& c : cases) {
    const std::string how = c.how;
    LocalAdsSettings s{.startDelay = 0.0f, .loadLatency = 0, .videoSeconds = 2};
    if (how == "close_early") s.reward = LocalAdsSettings::Reward::CloseEarly;
    if (how == "display_fail") s.displayFails = true;
    Ready(AdFormat::Rewarded, s);
    ads->Show(AdFormat::Rewarded, "unit");
    Run(1);
    if (how == "skip") {
      EXPECT_TRUE(Press("AdSkip"));
    }
    EXPECT_FALSE(Shown("AdClose")) << how;  // it has not paid yet
    // Brings the clock to 2.2 s or a little more, past the video's end. When watched, the ad now
    // waits for AdClose; with close_early it has ended by itself.
    Run(1.2f);
    if (how == "watch") {
      EXPECT_FALSE(Shown("AdSkip"));
      EXPECT_TRUE(Press("AdClose"));
    }
    EXPECT_FALSE(ads->IsShowing()) << how;
    EXPECT_EQ(heard, c.heard) << how;
  }
}

TEST_F(Network, ShowingWithNothingLoadedFailsToDisplay) {
  Make({.startDelay = 0.0f, .loadLatency = 0});
  ads->Initialize();
  Run(0.05f);
  // With nothing loaded, Show ends in display_failed with -24, while a loaded ad that is set to
  // fail gives -23 in the test above.
  ads->Show(AdFormat::Rewarded, "unit");
  EXPECT_FALSE(ads->IsShowing());
  Run(0.05f);
  EXPECT_EQ(heard.back(), "rewarded display_failed -24");
}

TEST_F(Network, TheBannerAndTheTileSitWhereTheyAreAskedAndLeaveTheKeyboardToTheScreen) {
  Make({.startDelay = 0.0f});
  // A screen with a main button under them.
  Canvas& canvas = CreateCanvas(*world, "Screen");
  auto& start = CreateUiObject(*world, "Start", &canvas.transform(), {.sizeDelta = {400, 200}});
  start.gameObject().AddComponent<Image>();
  start.gameObject().AddComponent<Button>().SetIsDefault(true);

  ads->CreateBanner("b", BannerPosition::BottomCenter);
  ads->ShowBanner("b");
  // The first four numbers are percentages of the screen: 1 from the left, 48 from the top, 30
  // wide and 30 high, so 540 * 0.3 = 162 by 960 * 0.3 = 288 pixels.
  ads->ShowCrossPromo(1, 48, 30, 30, 0);
  Run(0.05f);
  ASSERT_TRUE(Shown("AdBanner"));
  ASSERT_TRUE(Shown("CrossPromoTile"));
  const Rect banner = world->FindObject("AdBanner")->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(banner.y, 0, 0.5f);
  EXPECT_NEAR(banner.width, 540, 0.5f);
  const Rect tile = world->FindObject("CrossPromoTile")->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(tile.x, 5.4f, 0.5f);                   // 1 % of 540
  // Screen y grows upwards, so 48 % from the top is 52 % from the bottom: 499.2.
  EXPECT_NEAR(tile.y + tile.height, 960 * 0.52f, 0.5f);  // its top 48 % from the top
  EXPECT_NEAR(tile.width, 162, 0.5f);
  EXPECT_NEAR(tile.height, 288, 0.5f);
  // Banner and tile leave the focus with the screen and do not count as a showing ad, unlike the
  // debugger in the next test.
  EXPECT_EQ(ui->FocusScope(), &canvas.gameObject());
  EXPECT_FALSE(ads->IsShowing());

  ads->HideBanner("b");
  ads->HideCrossPromo();
  EXPECT_FALSE(Shown("AdBanner"));
  EXPECT_FALSE(Shown("CrossPromoTile"));
}

TEST_F(Network, TheDebuggerListsThePlacementsAndTheScriptCommandDrivesTheKnobs) {
  Make({.startDelay = 0.0f, .loadLatency = 0});
  ads->RegisterAutomation();
  const auto* command = automation::FindCommand("ads");
  ASSERT_NE(command, nullptr);
  // Plays the script runner's part: the elapsed time is passed in, so the 30 s limit is tested
  // without 30 s of frames.
  auto run = [&](const char* json, double elapsed = 0, bool first = true) {
    const nlohmann::json value = nlohmann::json::parse(json);
    return (*command)({value, first, elapsed}).kind;
  };
  using Kind = automation::CommandStatus::Kind;
  EXPECT_EQ(run(R"({"fill": 7})"), Kind::Failed);
  EXPECT_EQ(run(R"({"ready": "banner"})"), Kind::Failed);
  EXPECT_EQ(run(R"({"fill": false, "debugger": true})"), Kind::Done);
  EXPECT_FLOAT_EQ(ads->Settings().fillRate, 0);
  EXPECT_TRUE(ads->IsShowing());  // the debugger covers the game
  ads->Initialize();
  Run(0.05f);
  // The debugger was opened before this load, so its text has to follow the network's state while
  // it is up.
  ads->Load(AdFormat::Rewarded, "r-unit");  // no fill
  Run(0.1f);
  const std::string text = world->FindObject("Placements")->GetComponent<Text>()->GetText();
  EXPECT_NE(text.find("Rewarded  r-unit: not loaded"), std::string::npos) << text;
  ASSERT_TRUE(Press("AdDebuggerClose"));
  EXPECT_FALSE(ads->IsShowing());
  // "ready" waits, and gives up after 30 s.
  EXPECT_EQ(run(R"({"ready": "rewarded"})"), Kind::Running);
  EXPECT_EQ(run(R"({"ready": "rewarded"})", 31, false), Kind::Failed);
  EXPECT_EQ(run(R"({"fill": true})"), Kind::Done);
  ads->Load(AdFormat::Rewarded, "r-unit");
  Run(0.1f);
  EXPECT_EQ(run(R"({"ready": "rewarded"})"), Kind::Done);
  // The network takes its command out of the registry when it goes, so the pointer in command must
  // not be used after this.
  ads.reset();
  EXPECT_EQ(automation::FindCommand("ads"), nullptr);  // goes with the network
}

}  // namespace
}  // namespace pc

namespace pc {
namespace {

// A network without ads still answers its callers: it starts, refuses a load with 204 and a show
// with display_failed, and does so on the next step of the world instead of inside the call. Code
// that waits for a callback is therefore not left hanging.
TEST(NoVideoAds, ItStartsButFillsAndShowsNothingAndAnswersLater) {
  Services services;
  World world(services);
  auto ads = CreateNoVideoAds();
  world.AddSystem(ads.get());
  std::vector<std::string> heard;
  ads->SetOnInitialized([&](const AdsConfiguration& c) {
    // Logged as "?" unless consent does not apply, so the comparison below checks that state too.
    heard.push_back(c.consentDialogState == ConsentDialogState::DoesNotApply ? "started" : "?");
  });
  ads->SetListeners(AdFormat::Rewarded,
                    {.onLoadFailed = [&](const std::string&, int code) { heard.push_back("failed " + std::to_string(code)); },
                     .onDisplayFailed = [&](const std::string&, int) { heard.push_back("display_failed"); }});
  ads->Initialize();
  ads->Load(AdFormat::Rewarded, "u");
  ads->Show(AdFormat::Rewarded, "u");
  EXPECT_TRUE(heard.empty());  // never inside the call
  // One frame is enough for the three answers, which come in the order of the requests.
  world.Step(1.0f / 60);
  EXPECT_EQ(heard, (std::vector<std::string>{"started", "failed 204", "display_failed"}));
  EXPECT_FALSE(ads->IsReady(AdFormat::Rewarded, "u"));
  EXPECT_FALSE(ads->IsShowing());
  // No remote variables exist here even after the start, so the fallback comes back.
  EXPECT_EQ(ads->GetRemoteVariable("ad_start", "d"), "d");
}

}  // namespace
}  // namespace pc
