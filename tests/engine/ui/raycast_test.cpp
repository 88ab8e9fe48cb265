// Which UI elements a ray finds, in which order, and what hides them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

using namespace pc;
using pc::testing::UiFixture;

namespace {

// Keeps the order of the hits, so comparing the names checks both what was hit and what lies in
// front.
std::vector<std::string> Names(const std::vector<UiHit>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.object->Name());
  return out;
}

// The middle of a 1080x1920 window, which a box placed at (0, 0) under the canvas always covers.
const Vec2 kCentre{540, 960};

}  // namespace

TEST_F(UiFixture, RaycastReportsFrontMostFirstInTreeOrder) {
  auto& back = Box("Back", {0, 0}, {600, 600});
  Box("BackChild", {0, 0}, {200, 200}, &back.transform());
  Box("Front", {0, 0}, {400, 400});
  // A child is in front of its parent, and a later sibling is in front of an earlier one together
  // with that one's children. Front therefore comes before BackChild.
  EXPECT_EQ(Names(ui.RaycastAll(kCentre)), (std::vector<std::string>{"Front", "BackChild", "Back"}));
  // Outside Front but inside Back.
  EXPECT_EQ(Names(ui.RaycastAll({540 + 250, 960})), (std::vector<std::string>{"Back"}));
  EXPECT_TRUE(ui.RaycastAll({10, 10}).empty());

  // Moving a sibling to the end brings it to the front.
  back.transform().SetAsLastSibling();
  // The whole branch moves: BackChild comes forward with its parent and stays in front of it.
  EXPECT_EQ(Names(ui.RaycastAll(kCentre)), (std::vector<std::string>{"BackChild", "Back", "Front"}));
}

TEST_F(UiFixture, HigherSortOrderCanvasIsHitFirst) {
  Box("Low", {0, 0}, {100, 100});
  Canvas& popups = CreateCanvas(world, "Popups", {.sortOrder = 10});
  Box("High", {0, 0}, {100, 100}, &popups.transform());
  // Created last but with the lowest order. Going by creation it would be hit first, so the
  // expected list shows that the sort order decides between canvases.
  Canvas& under = CreateCanvas(world, "Under", {.sortOrder = -1});
  Box("Lowest", {0, 0}, {100, 100}, &under.transform());
  EXPECT_EQ(Names(ui.RaycastAll(kCentre)), (std::vector<std::string>{"High", "Low", "Lowest"}));
}

TEST_F(UiFixture, CanvasGroupsMasksAndTargetsHideElementsFromRays) {
  auto& popup = Box("Popup", {0, 0}, {800, 800});
  auto& button = Box("Button", {0, 0}, {200, 100}, &popup.transform());
  auto& label = CreateUiObject(world, "Label", &button.transform(), {.sizeDelta = {200, 100}});
  label.gameObject().AddComponent<Text>(Text::Def{.text = "OK"});  // labels let rays through by default
  // Built last, so it would be in front; as first sibling it goes behind the popup and shows what
  // a ray reaches once the popup lets it through.
  Box("Under", {0, 0}, {1000, 1000}).transform().SetAsFirstSibling();

  EXPECT_EQ(Names(ui.RaycastAll(kCentre)), (std::vector<std::string>{"Button", "Popup", "Under"}));

  auto& group = popup.gameObject().AddComponent<CanvasGroup>();
  group.SetInteractable(false);  // still blocks: a faded-in popup cannot be tapped through
  EXPECT_EQ(Names(ui.RaycastAll(kCentre)), (std::vector<std::string>{"Button", "Popup", "Under"}));
  group.SetBlocksRaycasts(false);
  // The group on the popup covers its children too, so the button goes with it.
  EXPECT_EQ(Names(ui.RaycastAll(kCentre)), (std::vector<std::string>{"Under"}));
  group.SetEnabled(false);  // a disabled group has no say
  EXPECT_EQ(ui.RaycastAll(kCentre).size(), 3u);

  button.gameObject().GetComponent<Image>()->SetRaycastTarget(false);
  // Unlike the group, this flag concerns one element: the button drops out and the popup behind it
  // is still hit.
  EXPECT_EQ(Names(ui.RaycastAll(kCentre)), (std::vector<std::string>{"Popup", "Under"}));
  popup.gameObject().SetActive(false);
  EXPECT_EQ(Names(ui.RaycastAll(kCentre)), (std::vector<std::string>{"Under"}));
}

TEST_F(UiFixture, RectMaskClipsRaysToItsRect) {
  auto& viewport = Box("Viewport", {0, 0}, {200, 200});
  viewport.gameObject().AddComponent<RectMask>();
  Box("Content", {0, 0}, {1000, 200}, &viewport.transform());
  EXPECT_EQ(Names(ui.RaycastAll(kCentre)), (std::vector<std::string>{"Content", "Viewport"}));
  // The mask spans x 440 to 640 and the content 40 to 1040. The point at 840 is on the content,
  // but the masked part catches nothing.
  EXPECT_TRUE(ui.RaycastAll({540 + 300, 960}).empty());  // on Content, but outside the mask
}

TEST_F(UiFixture, PointerHelpersReportTheObjectOnLayerUi) {
  auto& panel = Box("GamePanel", {0, 0}, {1080, 1920});
  Box("PowerBtn", {300, -600}, {200, 200}, &panel.transform());
  EXPECT_EQ(panel.gameObject().Layer(), Layers::kUI);

  // No step follows the move: the helpers answer from where the pointer is now, not from the last
  // frame.
  world.input().PointerMove({540 + 300, 960 - 600});
  ASSERT_NE(ui.ObjectUnderPointer(), nullptr);
  EXPECT_EQ(ui.ObjectUnderPointer()->Name(), "PowerBtn");
  world.input().PointerMove({100, 1800});
  // Away from the button, the full-screen panel behind it is what remains under the pointer.
  EXPECT_EQ(ui.ObjectUnderPointer()->Name(), "GamePanel");
  EXPECT_TRUE(ui.IsPointerOverUi());
  panel.gameObject().SetActive(false);
  EXPECT_FALSE(ui.IsPointerOverUi());
  // Nothing under the pointer gives null, so callers must check before using the object.
  EXPECT_EQ(ui.ObjectUnderPointer(), nullptr);
}
