// The keyboard: which screen is in front, the focus moving over its buttons,
// Enter and Space pressing, Space tapping a screen with no main button, and
// the ring that shows where the focus is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

using namespace pc;
using pc::testing::UiFixture;

namespace {

/// Two screens under the canvas, as a game builds them: a menu with a grid of
/// buttons (PLAY its main one) and a popup in front of it with two buttons.
struct FocusFixture : UiFixture {
  SceneObject* menu = nullptr;
  SceneObject* popup = nullptr;
  std::vector<std::string> pressed;
  // The menu, 1080x1920 reference: a row of three, PLAY below the middle, one disabled, one hidden.
  Button *left = nullptr, *middle = nullptr, *right = nullptr, *play = nullptr, *off = nullptr, *hidden = nullptr;
  Button *yes = nullptr, *no = nullptr;

  Button& MakeButton(const char* name, Transform* parent, Vec2 at) {
    auto& b = Box(name, at, {200, 120}, parent).gameObject().AddComponent<Button>();
    b.onClick.AddListener([this, name] { pressed.emplace_back(name); });
    return b;
  }
  SceneObject& Screen(const char* name) {
    auto& r = CreateUiObject(world, name, Root());
    r.Stretch();
    r.gameObject().AddComponent<CanvasGroup>();
    return r.gameObject();
  }
  void SetUp() override {
    UiFixture::SetUp();
    menu = &Screen("Menu");
    Transform* m = &menu->transform();
    // Built out of reading order on purpose: order comes from the screen, not the tree.
    play = &MakeButton("Play", m, {0, -300});
    right = &MakeButton("Right", m, {300, 10});
    left = &MakeButton("Left", m, {-300, 0});
    middle = &MakeButton("Middle", m, {0, -10});
    off = &MakeButton("Off", m, {0, -600});
    off->SetInteractable(false);
    hidden = &MakeButton("Hidden", m, {300, -600});
    hidden->gameObject().SetActive(false);
    play->SetIsDefault(true);
    // A group inside a screen is part of it (an upgrade button with its own group).
    middle->gameObject().AddComponent<CanvasGroup>();

    popup = &Screen("Popup");
    yes = &MakeButton("Yes", &popup->transform(), {-150, 0});
    no = &MakeButton("No", &popup->transform(), {150, 0});
    popup->SetActive(false);
    Frame();
  }
  void Frame() { world.Step(1.0f / 60); }
  void Key(const char* key, bool shift = false) {
    world.input().SetShiftHeld(shift);
    world.input().KeyDown(key);
    world.input().KeyUp(key);
    Frame();
    world.input().SetShiftHeld(false);
  }
  std::vector<std::string> Names(const std::vector<Button*>& buttons) {
    std::vector<std::string> out;
    for (Button* b : buttons) out.push_back(b->gameObject().Name());
    return out;
  }
  std::string Focused() { return ui.FocusedButton() ? ui.FocusedButton()->gameObject().Name() : ""; }
};

}  // namespace

TEST_F(FocusFixture, TheScreenInFrontHoldsTheFocusableButtonsInReadingOrder) {
  EXPECT_EQ(ui.FocusScope(), menu);
  EXPECT_EQ(Names(ui.FocusableButtons()), (std::vector<std::string>{"Left", "Middle", "Right", "Play"}));
  EXPECT_EQ(ui.DefaultButton(), play);

  popup->SetActive(true);
  EXPECT_EQ(ui.FocusScope(), popup);
  EXPECT_EQ(Names(ui.FocusableButtons()), (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(ui.DefaultButton(), nullptr);

  // A popup fading, hidden from rays, or not taking input is not in front.
  auto* group = popup->GetComponent<CanvasGroup>();
  for (auto change : {+[](CanvasGroup& g) { g.SetAlpha(0); }, +[](CanvasGroup& g) { g.SetBlocksRaycasts(false); },
                      +[](CanvasGroup& g) { g.SetInteractable(false); }}) {
    change(*group);
    EXPECT_EQ(ui.FocusScope(), menu);
    group->SetAlpha(1);
    group->SetBlocksRaycasts(true);
    group->SetInteractable(true);
  }
  EXPECT_EQ(ui.FocusScope(), popup);
  // With no screen up, the canvas itself is in front; the screens keep their buttons.
  popup->SetActive(false);
  menu->SetActive(false);
  EXPECT_EQ(ui.FocusScope(), &canvas->gameObject());
  EXPECT_TRUE(ui.FocusableButtons().empty());
}

TEST_F(FocusFixture, TabAndArrowsMoveTheFocusAndTheRingFollows) {
  EXPECT_FALSE(ui.FocusRingRect()) << "no ring before the keyboard moves the focus";
  struct Step {
    const char* key;
    bool shift;
    const char* focused;
  };
  const Step steps[] = {
      {"Tab", false, "Play"},  // the first move lands on the main button
      {"Tab", false, "Left"},  // and wraps round
      {"Tab", false, "Middle"},
      {"Tab", true, "Left"},
      {"Tab", true, "Play"},
      {"Up", false, "Middle"},  // straight ahead beats nearer to the side
      {"Right", false, "Right"},
      {"Right", false, "Right"},  // nothing further that way: stay
      {"Left", false, "Middle"},
      {"Left", false, "Left"},
      {"Down", false, "Play"},
  };
  for (const Step& s : steps) {
    Key(s.key, s.shift);
    EXPECT_EQ(Focused(), s.focused) << s.key << (s.shift ? " with shift" : "");
  }
  // The ring stands round the focused button, a little out from it.
  auto ring = ui.FocusRingRect();
  ASSERT_TRUE(ring);
  const Rect button = play->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_LT(ring->x, button.x);
  EXPECT_GT(ring->x + ring->width, button.x + button.width);
  EXPECT_NEAR(ring->Center().x, button.Center().x, 0.5f);
  EXPECT_NEAR(ring->Center().y, button.Center().y, 0.5f);

  // The pointer takes the focus and the ring away; a button that can no longer be reached loses the focus.
  world.input().PointerDown({5, 5});
  Frame();
  world.input().PointerUp({5, 5});
  Frame();
  EXPECT_FALSE(ui.FocusRingRect());
  Key("Tab");
  EXPECT_EQ(Focused(), "Play");
  play->SetInteractable(false);
  EXPECT_EQ(ui.FocusedButton(), nullptr);
  EXPECT_EQ(Names(ui.FocusableButtons()), (std::vector<std::string>{"Left", "Middle", "Right"}));
}

TEST_F(FocusFixture, EnterAndSpacePressTheFocusedOrTheMainButton) {
  Key("Return");
  EXPECT_EQ(pressed, (std::vector<std::string>{"Play"}));
  Key("Space");
  EXPECT_EQ(pressed, (std::vector<std::string>{"Play", "Play"})) << "a screen with a main button: Space presses it";
  Key("Tab");
  Key("Tab");
  Key("Return");
  Key("Space");
  EXPECT_EQ(pressed, (std::vector<std::string>{"Play", "Play", "Left", "Left"}));

  // A keyboard player on a new screen: its main button takes the ring, or nothing does.
  popup->SetActive(true);
  Frame();
  EXPECT_EQ(ui.FocusedButton(), nullptr);
  Key("Return");
  EXPECT_EQ(pressed.size(), 4u) << "no main button, no focus: Enter does nothing";
  Key("Tab");
  Key("Return");
  EXPECT_EQ(pressed.back(), "Yes");
}

TEST_F(FocusFixture, SpaceTapsTheCentreOfAScreenWithNoMainButton) {
  popup->SetActive(true);
  // The popup's centre is open: a tap there reaches a handler on the popup's own panel.
  int downs = 0, ups = 0;
  struct Panel : Component, PointerHandler {
    int* downs;
    int* ups;
    void OnPointerDown(const PointerEvent&) override { ++*downs; }
    void OnPointerUp(const PointerEvent&) override { ++*ups; }
  };
  popup->AddComponent<Image>(Image::Def{.color = Color::Clear()});
  auto& panel = popup->AddComponent<Panel>();
  panel.downs = &downs;
  panel.ups = &ups;
  Frame();

  // Down with the key, up with it, at the centre; seen by components in the same frame.
  world.input().KeyDown("Space");
  Frame();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(world.input().Pointer().position, (Vec2{540, 960}));
  EXPECT_TRUE(world.input().Pointer().pressed);
  Frame();
  EXPECT_EQ(ups, 0) << "held while the key is";
  world.input().KeyUp("Space");
  Frame();
  EXPECT_EQ(ups, 1);
  EXPECT_TRUE(pressed.empty());

  // The tap is Space's, not the pointer's: a keyboard player keeps the ring.
  Key("Tab");
  ASSERT_TRUE(ui.FocusRingRect());
  Key("Space");
  EXPECT_TRUE(pressed.empty()) << "Space still taps where there is no main button";
  EXPECT_TRUE(ui.FocusRingRect());
}
