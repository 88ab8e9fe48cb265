// The settings and consent popups as the game builds them, pressed through
// their own buttons: the consent pages' paths and answers, the switches
// starting from the saved choices, the settings' haptics, social pages,
// privacy button, the pause they hold and the tile they cover.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/local_ads.h"
#include "engine/core/diagnostics.h"
#include "game/presentation/haptic_manager.h"
#include "game/progression/level_manager.h"
#include "game/services/ad_manager.h"
#include "game/ui/gdpr_popup.h"
#include "game/ui/open_hyperlinks.h"
#include "game/ui/settings_popup.h"
#include "game/ui/ui_builder.h"
#include "game/ui/ui_manager.h"
#include "platform/haptics.h"
#include "platform/services.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "platform/url.h"

namespace game {
namespace {

// Keeps a copy of each address and reports success, so a test can compare the whole list
// afterwards, its order included, without a browser.
struct CapturedUrls : pc::UrlOpener {
  std::vector<std::string> opened;
  bool Open(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
};

// The raw pointers in services, and those handed to HapticManager, point at members of this
// fixture, so TearDown has to undo the links while the members are still alive.
struct Popups : ::testing::Test {
  pc::Services services;
  std::unique_ptr<pc::Haptics> haptics = pc::CreateNullHaptics();
  CapturedUrls urls;
  std::unique_ptr<pc::World> world;
  std::unique_ptr<pc::LocalAds> network;
  std::vector<nlohmann::json> trace;
  UIManager* ui = nullptr;
  PlayerData record;
  Tuning tuning;
  LevelManager levels;
  int saves = 0;

  void SetUp() override {
    // Each event is copied with its name added under "ev", which is the key Count matches on. The
    // lambda holds this, so the sink must be cleared before the fixture goes.
    pc::SetTraceSink([this](std::string_view name, const nlohmann::json& fields) {
      nlohmann::json e = fields;
      e["ev"] = std::string(name);
      trace.push_back(std::move(e));
    });
    services.haptics = haptics.get();
    services.url = &urls;
    world = std::make_unique<pc::World>(services);
    // The network is built from the world, so the world comes first. It then goes into services
    // and into the world's systems before AdManager is created.
    network = pc::LocalAds::Create(*world, {}, {}, 1);
    services.ads = network.get();
    world->AddSystem(network.get());
    world->CreateObject("AdManager").AddComponent<AdManager>();
    HapticManager::SetDevice(haptics.get());
    HapticManager::SetRecord(&record);
    pc::SceneData data = pc::SceneData::Load(PALMCLASH_ASSETS_DIR "/scene");
    ui = &BuildGameUi(*world, data.File("ui"));
    ui->Bind(record, tuning, levels, nullptr);
    ui->Init();
    // The save callback only counts, so a test can tell how many times the settings asked for a
    // save. The consent popup is passed in because the privacy button opens it.
    settings().Bind(record, [this] { ++saves; }, &gdpr());
    gdpr().Bind(record);
  }
  // The world goes before the network, since it was given a raw pointer to it as a system. The
  // device, the record and the tile flag are static state that would otherwise reach into the next
  // test.
  void TearDown() override {
    world.reset();
    network.reset();
    HapticManager::SetDevice(nullptr);
    HapticManager::SetRecord(nullptr);
    UIManager::SetCrossPoromoVisible(false);
    pc::ClearTraceSink();
  }

  SettingsPopup& settings() { return *ui->settingsPopup; }
  GDPRPopup& gdpr() { return *ui->gdprPopup; }
  void Run(float seconds) {
    // Adding 0.5 before the cast rounds to the nearest whole step, so a product just under a whole
    // number loses none: 0.6 s gives 36 steps and 0.05 s gives 3.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world->Step(1.0f / 60);
  }
  /// A press of the named button, as a tap or Enter would give it; false when it is not there to press.
  bool Press(const std::string& name) {
    pc::SceneObject* o = world->FindObject(name);
    if (!o || !o->ActiveInHierarchy()) return false;
    // The name must belong to an object with a Button, as the component is used without a check.
    // The three steps that follow let the press take effect before the caller looks at the result.
    const bool pressed = o->GetComponent<pc::Button>()->Click();
    Run(0.05f);
    return pressed;
  }
  size_t Count(const std::string& ev, const char* field = nullptr, const nlohmann::json& value = nullptr) const {
    size_t n = 0;
    // Without a field, the name alone decides. The field is read only on events whose name
    // matched, so each event of that name must carry it.
    for (const auto& e : trace) n += e["ev"] == ev && (!field || e[field] == value);
    return n;
  }
};

TEST_F(Popups, EachConsentPathReportsOnceAndCloses) {
  // In the answer, analytics comes first and advertising second: switching off only advertising
  // gives {true, false}. No answer means that the last press leaves the popup open.
  struct Case {
    int openAt;
    std::vector<std::string> presses;
    int pageBeforeLast;  // the page the last press is made on
    std::optional<std::pair<bool, bool>> answer;
  };
  // ACCEPT on page 3 closes the popup when both switches are on and leads to page 4 when one is
  // off. All cases share one popup and record, and each expects both switches to start on, even
  // after a case that answered false.
  const Case cases[] = {
      {1, {"GDPRSupportButton"}, 1, std::pair{true, true}},
      {1, {"GDPRManageButton", "GDPRNextButton", "GDPRAcceptButton"}, 3, std::pair{true, true}},
      {1, {"GDPRManageButton", "GDPRNextButton", "GDPRBackButton"}, 3, std::nullopt},  // back on page 2
      {3, {"AdvertisingSwitch", "GDPRAcceptButton", "GDPRUnderstandButton"}, 4, std::pair{true, false}},
      {3, {"AnalyticsSwitch", "AdvertisingSwitch", "GDPRAcceptButton", "GDPRUnderstandButton"}, 4,
       std::pair{false, false}},
      // Page 4's way back keeps the switches as they were; switched on again, ACCEPT closes.
      {3, {"AnalyticsSwitch", "GDPRAcceptButton", "GDPRFixButton", "AnalyticsSwitch", "GDPRAcceptButton"}, 3,
       std::pair{true, true}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<bool, bool>> answers;
    // The listener writes to a vector that lives for one pass of the loop, so it is removed at the
    // end of the pass.
    const int id = gdpr().onCloseGDPR.AddListener([&](bool a, bool b) { answers.emplace_back(a, b); });
    gdpr().Show(c.openAt);
    Run(0.6f);
    int page = 0;
    for (const std::string& name : c.presses) {
      // Read before the press, so after the loop this holds the page of the last press, not the
      // one it led to.
      page = gdpr().ShownPage();
      ASSERT_TRUE(Press(name)) << name;
    }
    EXPECT_EQ(page, c.pageBeforeLast) << c.presses.back();
    // The answers are counted after this wait, so a second report made while the popup closes
    // would fail the test too.
    Run(0.6f);
    if (c.answer) {
      ASSERT_EQ(answers.size(), 1u) << c.presses.back();
      EXPECT_EQ(answers[0], *c.answer) << c.presses.back();
      EXPECT_FALSE(gdpr().IsShown());
    } else {
      EXPECT_TRUE(answers.empty());
      EXPECT_EQ(gdpr().ShownPage(), 2);
      // The back button left the popup open on page 2. It is hidden by hand so that the next case
      // starts from a closed one.
      gdpr().Hide();
      Run(0.6f);
    }
    gdpr().onCloseGDPR.RemoveListener(id);
  }
}

TEST_F(Popups, TheSwitchesStartFromTheSavedChoicesAndPageFourOnlyComesFromPageThree) {
  // The two choices differ, so switches wired the wrong way round would show.
  record.SetAnalyticsOn(true);
  record.SetAdvertisingOn(false);
  ui->OnClickGDPRBanner();
  Run(0.6f);
  EXPECT_EQ(gdpr().ShownPage(), 3);
  EXPECT_TRUE(gdpr().analyticsBtn.Get()->On());
  EXPECT_FALSE(gdpr().advertisingBtn.Get()->On());
  // Flipped and left without an answer, they do not carry over.
  ASSERT_TRUE(Press("AnalyticsSwitch"));
  gdpr().Hide();
  Run(0.6f);
  // The switch is checked with no step in between: Show itself must set it from the record.
  gdpr().Show(3);
  EXPECT_TRUE(gdpr().analyticsBtn.Get()->On());
  gdpr().Hide();
  Run(0.6f);
  // Asked for directly, page 4 is refused: the popup counts as shown, but its page number is 0.
  gdpr().Show(4);
  EXPECT_TRUE(gdpr().IsShown());
  EXPECT_EQ(gdpr().ShownPage(), 0);
}

TEST_F(Popups, HapticsSwitchAtOnceAndArePulsedOnlyWhenOn) {
  record.SetHaptic(false);
  settings().Show();
  Run(0.6f);
  EXPECT_EQ(Count("haptic"), 0u);
  ASSERT_TRUE(Press("HapticButton"));  // on: felt at once, saved at once
  EXPECT_TRUE(record.Haptic());
  EXPECT_EQ(saves, 1);
  // One pulse on switching on and none on switching off mean that the new value, not the old one,
  // decides whether the press is felt.
  EXPECT_EQ(Count("haptic", "kind", "heavy"), 1u);
  trace.clear();
  ASSERT_TRUE(Press("HapticButton"));  // off: nothing felt
  EXPECT_FALSE(record.Haptic());
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(Count("haptic"), 0u);
}

TEST_F(Popups, ThePrivacyButtonShowsOnceTheRulesApply) {
  settings().Show();
  EXPECT_FALSE(world->FindObject("PrivacyButton")->ActiveSelf());
  // No step runs between this and the next Show, which has to pick up the changed consent flag.
  settings().Hide(true);
  record.SetConsentApplied(true);
  settings().Show();
  Run(0.6f);
  ASSERT_TRUE(Press("PrivacyButton"));
  // The settings go at once; the consent popup opens at its switches.
  EXPECT_FALSE(settings().IsShown());
  EXPECT_EQ(gdpr().ShownPage(), 3);
}

TEST_F(Popups, SocialButtonsOpenTheirPagesAndNothingElse) {
  settings().Show();
  Run(0.6f);
  for (const char* name : {"SocialTwitter", "SocialInstagram", "SocialFacebook", "SocialYoutube", "SocialBrightfork"})
    ASSERT_TRUE(Press(name)) << name;
  // Five pages take indices 0 to 4, so 5 and -1 are the nearest values outside. The list compared
  // below must still hold five addresses.
  settings().OnClickSocial(5);
  settings().OnClickSocial(-1);
  const std::vector<std::string> expected = {settings().twitterUrl, settings().instagramUrl, settings().fbUrl,
                                             settings().youtubeUrl, settings().brightforkUrl};
  EXPECT_EQ(urls.opened, expected);
  for (const std::string& url : urls.opened) EXPECT_TRUE(pc::IsOpenableUrl(url)) << url;
}

TEST_F(Popups, ALinkInTheConsentTextOpensItsPageAndTheTextAroundItNothing) {
  gdpr().Show(1);
  Run(0.6f);
  pc::SceneObject* page = gdpr().page1.Get();
  ASSERT_NE(page, nullptr);
  pc::Transform* textObject = page->transform().Find("Text");
  ASSERT_NE(textObject, nullptr);
  auto* label = textObject->object().GetComponent<pc::Text>();
  auto* links = textObject->object().GetComponent<OpenHyperlinks>();
  auto* rect = textObject->object().GetComponent<pc::RectTransform>();
  const auto found = label->Links();
  ASSERT_EQ(found.size(), 1u);
  ASSERT_FALSE(found[0].boxes.empty());
  // Boxes are in the label's own space, so their points go through LocalToScreen before they can
  // serve as a click.
  const pc::Rect box = found[0].boxes[0];
  links->OnPointerClick({.position = rect->LocalToScreen(box.Center())});
  // Two units in from the corner is still inside the text's rectangle but outside the link, so
  // this click must add nothing to the list.
  links->OnPointerClick({.position = rect->LocalToScreen(rect->GetRect().Min() + pc::Vec2{2, 2})});
  EXPECT_EQ(urls.opened, std::vector<std::string>{found[0].id});
  EXPECT_EQ(found[0].id, "https://palmclash.example/privacy");
}

TEST_F(Popups, GameTimeStandsStillUntilTheLastPausingPopupCloses) {
  settings().Show();
  EXPECT_TRUE(world->time().paused);
  record.SetConsentApplied(true);
  // The flag was set with the settings already open, so the privacy button needs this refresh to
  // appear.
  settings().RefreshUI();
  Run(0.6f);
  ASSERT_TRUE(Press("PrivacyButton"));  // the consent popup opens before the settings close
  EXPECT_TRUE(world->time().paused);
  Run(0.6f);
  ASSERT_TRUE(Press("GDPRAcceptButton"));  // both switches on, as saved: it closes
  EXPECT_FALSE(world->time().paused);
  // One start and one end over the whole run show that the pause was never dropped and taken again
  // as one popup handed over to the other.
  EXPECT_EQ(Count("pause", "on", true), 1u);
  EXPECT_EQ(Count("pause", "on", false), 1u);
}

TEST_F(Popups, ClosingTheSettingsBringsTheTileBackOnlyIfItWasMeantToBeUp) {
  for (bool meant : {true, false}) {
    trace.clear();
    if (meant) UIManager::ShowCrossPromoPopup();
    ui->OnClickSettings();  // covers the tile, the flag stays
    EXPECT_EQ(UIManager::crossPoromoVisible(), meant);
    Run(0.6f);
    ASSERT_TRUE(Press("ResumeButton"));
    Run(0.6f);
    EXPECT_FALSE(settings().IsShown());
    size_t shown = 0;
    // The inner fields are read only on "ad" events, thanks to the order of the conditions.
    for (const auto& e : trace) shown += e["ev"] == "ad" && e["event"] == "cross_promo" && e["shown"] == true;
    EXPECT_EQ(shown, meant ? 2u : 0u) << meant;  // shown, covered, shown again
    // The flag is static, so it is cleared before the pass that expects it to be false.
    UIManager::SetCrossPoromoVisible(false);
    UIManager::HideCrossPromoPopup();
  }
}

TEST_F(Popups, TheTileOverTheInMatchScreenCoversNoneOfItsControls) {
  ui->SwitchScreen(UIManager::Screen::GAME_PLAY_PANEL);  // the round waits for its first tap, the tile up
  Run(0.1f);
  pc::SceneObject* tile = world->FindObject("CrossPromoTile");
  ASSERT_TRUE(tile && tile->ActiveInHierarchy());
  const pc::Rect t = tile->GetComponent<pc::RectTransform>()->ScreenRect();
  auto covers = [&](pc::SceneObject& o) {
    const pc::Rect r = o.GetComponent<pc::RectTransform>()->ScreenRect();
    // The comparisons are strict, so rectangles that only share an edge do not overlap: a tile
    // ending at x = 100 does not cover a button starting there.
    return t.x < r.x + r.width && r.x < t.x + t.width && t.y < r.y + r.height && r.y < t.y + t.height;
  };
  pc::SceneObject* prompt = world->FindObject("TapTxt");
  ASSERT_TRUE(prompt && prompt->ActiveInHierarchy());
  EXPECT_FALSE(covers(*prompt)) << "TAP TO SLAP";
  int buttons = 0;
  for (pc::Button* button : world->FindComponents<pc::Button>()) {
    pc::SceneObject* o = &button->gameObject();
    // rfind with position 0 matches only at the start, so this skips names that begin with "Ad".
    if (o == tile || o->Name().rfind("Ad", 0) == 0) continue;  // the network's own
    ++buttons;
    EXPECT_FALSE(covers(*o)) << o->Name();
  }
  // Keeps the loop from passing merely because it found next to nothing to check.
  EXPECT_GT(buttons, 3) << "the pause, the power slap and the upgrades at least";
}

}  // namespace
}  // namespace game
