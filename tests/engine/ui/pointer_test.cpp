// Pointer events: clicks on buttons, toggles and sliders, and what stops them.
#include <gtest/gtest.h>

#include "platform/automation.h"
#include "ui_fixture.h"

using namespace pc;
using pc::testing::UiFixture;

namespace {

struct ButtonFixture : UiFixture {
  Button* ok = nullptr;
  Button* cancel = nullptr;
  int okClicks = 0, cancelClicks = 0;
  // Measured from the centre of a 1080x1920 window. Ok covers x 190 to 490 and Cancel 590 to 890,
  // so neither point can hit the other button.
  const Vec2 okAt{540 - 200, 960};
  const Vec2 cancelAt{540 + 200, 960};

  void SetUp() override {
    // The base set-up comes first: Box needs the world and canvas that it prepares.
    UiFixture::SetUp();
    ok = &Box("Ok", {-200, 0}, {300, 120}).gameObject().AddComponent<Button>();
    cancel = &Box("Cancel", {200, 0}, {300, 120}).gameObject().AddComponent<Button>();
    ok->onClick.AddListener([this] { ++okClicks; });
    cancel->onClick.AddListener([this] { ++cancelClicks; });
  }
};

// Counts what reaches a plain handler (as a game's image switch would be).
struct Recorder : Component, PointerHandler {
  int downs = 0, ups = 0, clicks = 0;
  void OnPointerDown(const PointerEvent&) override { ++downs; }
  void OnPointerUp(const PointerEvent&) override { ++ups; }
  void OnPointerClick(const PointerEvent&) override { ++clicks; }
};

}  // namespace

TEST_F(ButtonFixture, ClickIsDownAndUpOnTheSameButton) {
  Tap(okAt);
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(cancelClicks, 0);

  // Pressed on one, released on the other: neither is clicked.
  Press(okAt);
  // The pressed state belongs to the button that took the press and ends on release, even when the
  // release happens over another button.
  EXPECT_TRUE(ok->IsPressed());
  Release(cancelAt);
  EXPECT_FALSE(ok->IsPressed());
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(cancelClicks, 0);

  // Down and up inside one frame (a scripted tap) still clicks.
  world.input().PointerDown(cancelAt);
  // Both events arrive before the step, so the frame must handle them in order; looking just at
  // the final pointer state would miss the tap.
  world.input().PointerUp(cancelAt);
  world.Step(1.0f / 60);
  EXPECT_EQ(cancelClicks, 1);

  // Released outside any UI: nothing.
  Press(okAt);
  // (5, 5) is outside both buttons. The press on Ok is dropped and the count stays at one.
  Release({5, 5});
  EXPECT_EQ(okClicks, 1);
}

TEST_F(ButtonFixture, NonInteractableButtonsSwallowTapsWithoutClicking) {
  // A disabled button over another still stops the tap.
  auto& over = Box("Cover", {-200, 0}, {300, 120}).gameObject().AddComponent<Button>();
  int coverClicks = 0;
  over.onClick.AddListener([&] { ++coverClicks; });
  over.SetInteractable(false);
  Tap(okAt);
  EXPECT_EQ(coverClicks, 0);
  EXPECT_EQ(okClicks, 0);
  // Clicking from code obeys the same rule as a tap and reports that nothing was clicked.
  EXPECT_FALSE(over.Click());

  // The cover has to be gone before the next part, or it would go on stopping taps and hide what
  // the group does.
  world.Destroy(over.gameObject());
  world.Step(1.0f / 60);
  auto& group = ok->gameObject().AddComponent<CanvasGroup>();
  // The button's own flag stays on; the group on its object is enough to make it non-interactable,
  // and lifting it restores the click.
  group.SetInteractable(false);
  Tap(okAt);
  EXPECT_EQ(okClicks, 0);
  EXPECT_FALSE(ok->IsInteractable());
  group.SetInteractable(true);
  Tap(okAt);
  EXPECT_EQ(okClicks, 1);
}

TEST_F(ButtonFixture, TapOnAChildLabelReachesTheButtonAndTintsIt) {
  auto& label = CreateUiObject(world, "Label", &ok->transform(), {.sizeDelta = {300, 120}});
  // Text lets rays through by default. As a raycast target it becomes the front hit, and with no
  // handler of its own the press must climb to the button.
  label.gameObject().AddComponent<Text>(Text::Def{.text = "OK", .raycastTarget = true});
  Press(okAt);
  EXPECT_EQ(ok->gameObject().GetComponent<Image>()->Tint(), ok->GetColors().pressed);
  // The tint is there as soon as the press is handled, while the shrinking takes time, so 0.2
  // seconds pass before the scale is checked.
  world.Step(0.2f);
  EXPECT_LT(ok->VisualScale(), 0.95f);
  Release(okAt);
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(ok->gameObject().GetComponent<Image>()->Tint(), ok->GetColors().normal);
  ok->SetInteractable(false);
  // One frame for the button to show its disabled colour.
  world.Step(1.0f / 60);
  EXPECT_EQ(ok->gameObject().GetComponent<Image>()->Tint(), ok->GetColors().disabled);
}

TEST_F(UiFixture, EventsGoToTheNearestHandlerUpTheTree) {
  auto& box = Box("GiftBox", {0, 0}, {300, 300});
  auto& rec = box.gameObject().AddComponent<Recorder>();
  // The ribbon lies over the middle of the box and handles nothing, so the tap at the centre hits
  // it first and goes on to its parent.
  Box("Ribbon", {0, 0}, {100, 100}, &box.transform());
  Tap({540, 960});
  EXPECT_EQ(rec.downs, 1);
  EXPECT_EQ(rec.ups, 1);
  EXPECT_EQ(rec.clicks, 1);
  rec.SetEnabled(false);
  Tap({540, 960});
  // Still one: a disabled handler is passed over.
  EXPECT_EQ(rec.downs, 1);
}

TEST_F(UiFixture, ToggleFlipsAndShowsItsGraphic) {
  auto& sw = Box("Haptic", {0, 0}, {200, 100});
  auto& toggle = sw.gameObject().AddComponent<Toggle>();
  auto& check = Box("Check", {0, 0}, {50, 50}, &sw.transform());
  toggle.SetGraphic(check.gameObject().GetComponent<Image>());
  std::vector<bool> seen;
  toggle.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  // The toggle starts off, and handing it a graphic hides that graphic at once.
  EXPECT_FALSE(check.gameObject().GetComponent<Image>()->Enabled());
  Tap({540, 960});
  Tap({540, 960});
  // One event for each flip, with the new value. Once the check is showing it covers the tapped
  // point, and the second tap still has to reach the toggle above it in the tree.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  toggle.SetInteractable(false);
  Tap({540, 960});
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(UiFixture, SliderClampsAndFollowsADrag) {
  auto& bar = Box("Bar", {0, 0}, {1000, 40});
  auto& slider = bar.gameObject().AddComponent<Slider>();
  // With no sizeDelta the fill's size comes from its anchors alone, which is what the slider
  // moves.
  auto& fill = Box("Fill", &bar.transform(), {.sizeDelta = {0, 0}});
  slider.SetFillRect(&fill);
  slider.SetMaxValue(200);
  std::vector<float> seen;
  slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  slider.SetValue(50);
  EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.25f);
  // 50 out of 0 to 200 is a quarter, so the right anchor goes to 0.25 and the fill is 1000 * 0.25
  // = 250 wide after the layout.
  EXPECT_EQ(fill.AnchorMax(), (Vec2{0.25f, 1}));
  ui.Layout();
  EXPECT_NEAR(fill.ScreenRect().width, 250, 1e-2f);
  // Above the maximum: the value stops at 200, and listeners hear the clamped 200, not 500.
  slider.SetValue(500);
  EXPECT_FLOAT_EQ(slider.Value(), 200);
  slider.SetValue(200);  // unchanged: no event
  EXPECT_EQ(seen, (std::vector<float>{50, 200}));

  // Press at three quarters, drag to the left end.
  Press({40 + 750, 960});
  // The bar's left edge is at 540 - 500 = 40. The press is 750 of 1000 along it, and 0.75 * 200 =
  // 150.
  EXPECT_NEAR(slider.Value(), 150, 0.5f);
  // x = 0 lies 40 pixels beyond the bar's end. The drag continues off the bar, and the value is
  // held at the minimum.
  world.input().PointerMove({0, 960});
  world.Step(1.0f / 60);
  EXPECT_FLOAT_EQ(slider.Value(), 0);
  Release({0, 960});

  slider.SetMinValue(10);
  slider.SetMaxValue(10);  // no range: no division by zero
  EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0);
  // The value was 0 after the drag; raising the minimum pulls it up to 10.
  EXPECT_FLOAT_EQ(slider.Value(), 10);
}

TEST_F(ButtonFixture, LocatorFindsOnlyWhatATapWouldReach) {
  // The automation lookups go through this locator, so it is registered before the first one.
  ui.RegisterAutomationLocator();
  auto at = automation::LocateUiObject("Ok");
  ASSERT_TRUE(at);
  // The answer is the button's centre in screen pixels, the same point the other tests tap.
  EXPECT_NEAR(at->x, okAt.x, 1e-3f);
  EXPECT_NEAR(at->y, okAt.y, 1e-3f);
  EXPECT_FALSE(automation::LocateUiObject("Nothing"));

  ok->SetInteractable(false);
  EXPECT_FALSE(automation::LocateUiObject("Ok"));
  ok->SetInteractable(true);
  // Made last and as large as the screen, so it is in front of Ok everywhere. The button is still
  // interactable here; being covered is enough to make it unfindable.
  Box("Overlay", {0, 0}, {1080, 1920});  // a popup's blocker covers the button
  EXPECT_FALSE(automation::LocateUiObject("Ok"));
  // The locator was registered outside the fixture's own objects, so it is cleared here before
  // other tests run.
  automation::ResetAll();
}
