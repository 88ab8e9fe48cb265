// Canvas scaling, anchors and pivots at several window sizes, and how rects
// and transforms stay in step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "ui_fixture.h"

using namespace pc;
using pc::testing::UiFixture;

namespace {

// Compares got with want field by field, with 0.05 of a pixel to spare for rounding in the scale.
// The label what names the table row or the moment that failed.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.05f) << what;
  EXPECT_NEAR(got.y, want.y, 0.05f) << what;
  EXPECT_NEAR(got.width, want.width, 0.05f) << what;
  EXPECT_NEAR(got.height, want.height, 0.05f) << what;
}

}  // namespace

TEST(CanvasScale, MatchesWidthAndHeightHalfway) {
  struct Row {
    int w, h;
    float want;
  };
  // The wanted scale is the geometric mean of width/1080 and height/1920. The 1080x1080 window
  // gives sqrt(1 * 0.5625) = 0.75, and 1920x1080 gives about 1, since 1.7778 and 0.5625 cancel
  // out.
  const Row rows[] = {
      {1080, 1920, 1.0f},
      {540, 960, 0.5f},
      {2160, 3840, 2.0f},
      {1080, 1080, std::sqrt(0.5625f)},      // square window: between 1 and 0.5625
      {1920, 1080, std::sqrt(1.7778f * 0.5625f)},
      {0, 960, 1.0f},                         // a degenerate window does not divide by zero
  };
  for (const auto& r : rows) EXPECT_NEAR(Canvas::ScaleFor(r.w, r.h), r.want, 1e-3f) << r.w << "x" << r.h;
  // Matching width alone ignores the height.
  EXPECT_NEAR(Canvas::ScaleFor(540, 500, {.matchWidthOrHeight = 0}), 0.5f, 1e-5f);
}

TEST_F(UiFixture, CanvasFillsTheScreenInCanvasUnits) {
  Resize(540, 960);
  // Canvas units are pixels divided by the scale, so 540x960 at 0.5 is still 1080x1920 units.
  // ScreenRect is in pixels and so matches the window itself.
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
  EXPECT_NEAR(canvas->Size().x, 1080, 1e-3f);
  EXPECT_NEAR(canvas->Size().y, 1920, 1e-3f);
  auto& rect = *canvas->GetComponent<RectTransform>();
  ExpectRect(rect.ScreenRect(), {0, 0, 540, 960}, "canvas");
  Resize(1080, 1080);
  // A square window scales by 0.75, so the canvas is 1080 / 0.75 = 1440 units each way: wider than
  // the reference and less tall.
  EXPECT_NEAR(canvas->Size().x, 1080 / canvas->ScaleFactor(), 1e-2f);
  ExpectRect(rect.ScreenRect(), {0, 0, 1080, 1080}, "square canvas");
}

TEST_F(UiFixture, AnchorsAndPivotsAtSeveralWindowSizes) {
  struct Row {
    const char* what;
    RectDef def;
    int w, h;
    // x and y are the lower left corner, with y growing upwards.
    Rect screen;  // expected bounds in pixels
  };
  const float s = std::sqrt(0.5625f);  // 1080x1080: canvas is 1080/s units square
  // 1440 units. Distances from the right and top edges are taken from this and then scaled back to
  // pixels.
  const float side = 1080 / s;
  // A rect's size is its anchor span plus sizeDelta, and its pivot sits at the anchor plus
  // anchoredPosition. For the top right corner the right edge is 1080 - 20 = 1060 and the left one
  // 1060 - 200 = 860; the top is 1920 - 30 = 1890 and the bottom 1790. With stretched anchors a
  // sizeDelta of -40 leaves 1080 - 40 = 1040 units, or 520 pixels in the half window.
  const Row rows[] = {
      {"centred", {.sizeDelta = {100, 100}}, 1080, 1920, {490, 910, 100, 100}},
      {"centred, half size window", {.sizeDelta = {100, 100}}, 540, 960, {245, 455, 50, 50}},
      {"top right corner",
       {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .anchoredPosition = {-20, -30}, .sizeDelta = {200, 100}},
       1080, 1920, {860, 1790, 200, 100}},
      {"top right corner, square window",
       {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .anchoredPosition = {-20, -30}, .sizeDelta = {200, 100}},
       1080, 1080, {(side - 220) * s, (side - 130) * s, 200 * s, 100 * s}},
      {"bottom left, pivot at its corner",
       {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .anchoredPosition = {10, 20}, .sizeDelta = {300, 50}},
       540, 960, {5, 10, 150, 25}},
      {"stretched with margins",
       {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-40, -40}}, 1080, 1920, {20, 20, 1040, 1880}},
      {"stretched with margins, half window",
       {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-40, -40}}, 540, 960, {10, 10, 520, 940}},
      {"top bar, full width",
       {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 150}}, 540, 960, {0, 885, 540, 75}},
      {"off-centre pivot moves the rect, not the anchor",
       {.pivot = {0, 1}, .anchoredPosition = {0, 0}, .sizeDelta = {100, 100}}, 1080, 1920, {540, 860, 100, 100}},
  };
  for (const auto& row : rows) {
    // The window takes its size before the rect is made, so this table covers placing at a given
    // size; following a later resize is the next test's job.
    Resize(row.w, row.h);
    auto& r = CreateUiObject(world, row.what, Root(), row.def);
    ui.Layout();
    ExpectRect(r.ScreenRect(), row.screen, row.what);
    world.Destroy(r.gameObject());
    // A frame passes after the destroy, so that the next row starts without this row's object.
    world.Step(1.0f / 60);
  }
}

TEST_F(UiFixture, NestedRectsFollowTheirParentWhenTheWindowChanges) {
  // The panel is the lower half of the canvas: its anchors span the full width and 0 to 0.5 of the
  // height, 1920 * 0.5 = 960.
  auto& panel = CreateUiObject(world, "Panel", Root(), {.anchorMin = {0, 0}, .anchorMax = {1, 0.5f}, .sizeDelta = {0, 0}});
  auto& corner = CreateUiObject(world, "Corner", &panel.transform(),
                                {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .pivot = {1, 0}, .sizeDelta = {100, 100}});
  ExpectRect(panel.ScreenRect(), {0, 0, 1080, 960}, "panel");
  // Anchor and pivot are both the panel's lower right corner, so the left edge is 1080 - 100 =
  // 980. In the half size window it is 540 - 50 = 490.
  ExpectRect(corner.ScreenRect(), {980, 0, 100, 100}, "corner");
  Resize(540, 960);
  ExpectRect(panel.ScreenRect(), {0, 0, 540, 480}, "panel after resize");
  ExpectRect(corner.ScreenRect(), {490, 0, 50, 50}, "corner after resize");
  // A resize changes the pixels, not the stored offset, hence the exact comparison.
  EXPECT_EQ(corner.AnchoredPosition(), (Vec2{0, 0}));
}

TEST_F(UiFixture, TransformPositionIsThePivotInScreenPixels) {
  Resize(540, 960);
  auto& r = CreateUiObject(world, "Coin", Root(), {.anchoredPosition = {100, -200}, .sizeDelta = {50, 50}});
  // The centre of the window is (270, 480) and the scale 0.5, so the offset (100, -200) is worth
  // 50 pixels right and 100 down.
  EXPECT_NEAR(r.transform().Position().x, 270 + 50, 1e-3f);
  EXPECT_NEAR(r.transform().Position().y, 480 - 100, 1e-3f);

  // Moving the transform (as a local-move tween does) moves the anchored
  // position by the same canvas units, and the other way round.
  r.transform().SetLocalPosition(r.transform().LocalPosition() + Vec3{30, 40, 0});
  // Local positions are in canvas units, so the move is added unscaled: 100 + 30 = 130 and -200 +
  // 40 = -160.
  EXPECT_NEAR(r.AnchoredPosition().x, 130, 1e-3f);
  EXPECT_NEAR(r.AnchoredPosition().y, -160, 1e-3f);
  r.SetAnchoredPosition({0, 0});
  // With no offset the pivot stands on its anchor, the centre of the 540x960 window.
  EXPECT_NEAR(r.ScreenPosition().x, 270, 1e-3f);
  EXPECT_NEAR(r.ScreenPosition().y, 480, 1e-3f);

  // Placing by world position (screen pixels) works too.
  r.transform().SetPosition({54, 96, 0});
  // Pixels become units by dividing by the scale: (54 - 270) / 0.5 = -432 across and (96 - 480) /
  // 0.5 = -768 up.
  EXPECT_NEAR(r.AnchoredPosition().x, (54 - 270) / 0.5f, 1e-2f);
  EXPECT_NEAR(r.AnchoredPosition().y, (96 - 480) / 0.5f, 1e-2f);
}

TEST_F(UiFixture, ChangingAnchorsKeepsTheAnchoredPosition) {
  auto& r = CreateUiObject(world, "Label", Root(), {.anchoredPosition = {10, 10}, .sizeDelta = {100, 40}});
  // New anchors keep the offset and let the rect jump, instead of holding the rect still and
  // working out a new offset.
  r.SetAnchors({0, 0}, {0, 0});
  EXPECT_EQ(r.AnchoredPosition(), (Vec2{10, 10}));
  // The pivot is now at (10, 10) on the screen. Half the size to each side puts the lower left
  // corner at 10 - 50 = -40 and 10 - 20 = -10.
  ExpectRect(r.ScreenRect(), {-40, -10, 100, 40}, "anchored to the corner");
  r.SetSize({200, 80});
  EXPECT_EQ(r.Size(), (Vec2{200, 80}));
  // Stretch has to clear the offset (10, 10) and the size 200x80 left from above; either one would
  // keep the rect from matching its parent.
  r.Stretch();
  ExpectRect(r.ScreenRect(), {0, 0, 1080, 1920}, "stretched");
}

TEST_F(UiFixture, ScreenToLocalUndoesScaleAndRejectsDegenerateTransforms) {
  auto& r = CreateUiObject(world, "Popup", Root(), {.sizeDelta = {400, 200}});
  r.transform().SetLocalScale({2, 2, 1});
  // The point is 100 pixels right of the pivot and 50 above it. At scale 2 that is (50, 25) in the
  // rect's own units.
  auto local = r.ScreenToLocal({540 + 100, 960 + 50});
  ASSERT_TRUE(local);
  EXPECT_NEAR(local->x, 50, 1e-3f);
  EXPECT_NEAR(local->y, 25, 1e-3f);
  // Unscaled, the rect reaches 200 pixels from its centre and the point at 390 is outside; scaled
  // by 2 it reaches 400.
  EXPECT_TRUE(r.ContainsScreenPoint({540 + 390, 960}));  // inside only because of the scale
  r.transform().SetLocalScale({0, 0, 1});                 // a pop-in tween's first frame
  // A zero scale has no inverse, so there is no local point to give. The result is empty, and the
  // hit test says no rather than working with infinities.
  EXPECT_FALSE(r.ScreenToLocal({540, 960}));
  EXPECT_FALSE(r.ContainsScreenPoint({540, 960}));
}

TEST_F(UiFixture, WorldToCanvasUsesTheRootRectFromItsCentre) {
  auto& camObj = world.CreateObject("Camera");
  auto& cam = camObj.AddComponent<Camera>();
  camObj.transform().SetPosition({0, 0, -10});
  auto& root = CreateUiObject(world, "UIManager", Root(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
  // The camera looks straight at the world origin, which is the middle of the view and so (0, 0)
  // measured from the root's centre.
  Vec2 centre = Ui::WorldToCanvas(cam, {0, 0, 0}, root);
  EXPECT_NEAR(centre.x, 0, 1e-2f);
  EXPECT_NEAR(centre.y, 0, 1e-2f);
  // The expected point comes from the camera's own viewport position, so the test does not depend
  // on its field of view. Viewport 0 to 1 becomes -540 to 540 across and -960 to 960 up.
  Vec3 vp = cam.WorldToViewportPoint({1, 2, 0});
  Vec2 p = Ui::WorldToCanvas(cam, {1, 2, 0}, root);
  EXPECT_NEAR(p.x, vp.x * 1080 - 540, 1e-2f);
  EXPECT_NEAR(p.y, vp.y * 1920 - 960, 1e-2f);
  // The formula above would agree even if the viewport were mirrored; the signs check that right
  // and up in the world stay right and up on the canvas.
  EXPECT_GT(p.x, 0);
  EXPECT_GT(p.y, 0);
}

TEST_F(UiFixture, ReparentingKeepsTheScreenPositionAndRebasesTheAnchoredOne) {
  auto& left = CreateUiObject(world, "Left", Root(),
                              {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .sizeDelta = {200, 200}});
  auto& right = CreateUiObject(world, "CoinsRoot", Root(),
                               {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .sizeDelta = {300, 300}});
  // The coin's pivot is at (110, 100) in pixels: the centre of the 200x200 parent plus 10.
  auto& coin = CreateUiObject(world, "Coin", &left.transform(), {.anchoredPosition = {10, 0}, .sizeDelta = {40, 40}});
  Vec3 before = coin.transform().Position();
  // Passing true holds the world position, so the anchored one must be worked out anew: 110 - 930
  // = -820 and 100 - 1770 = -1670. The layout that follows must not undo this by placing the coin
  // from its old offset.
  coin.transform().SetParent(&right.transform(), true);
  ui.Layout();
  EXPECT_NEAR(coin.transform().Position().x, before.x, 1e-3f);
  EXPECT_NEAR(coin.transform().Position().y, before.y, 1e-3f);
  // Centre-anchored in the new parent, whose centre is at (930, 1770).
  EXPECT_NEAR(coin.AnchoredPosition().x, before.x - 930, 1e-3f);
  EXPECT_NEAR(coin.AnchoredPosition().y, before.y - 1770, 1e-3f);
  coin.SetAnchoredPosition({0, 0});
  EXPECT_NEAR(coin.ScreenPosition().x, 930, 1e-3f);
}

namespace {
// Runs `change` in its LateUpdate: after the Ui's Update has laid out, before it draws.
struct LateChange : Component {
  std::function<void()> change;
  void LateUpdate() override {
    // The function is taken out of the field before it is called, so it runs in one frame and
    // later frames find the field empty.
    if (change) std::exchange(change, nullptr)();
  }
};
}  // namespace

TEST_F(UiFixture, AChangeAfterUpdatesLayoutIsLaidOutBeforeTheDraw) {
  struct Row {
    const char* what;
    std::function<void(RectTransform& panel, UiFixture& f)> change;
    Rect corner;  // the corner's bounds in pixels once laid out
  };
  // The corner hangs on the panel's top right, at (640, 1060) to begin with, so its own lower left
  // is 50 less: (590, 1010). A 400 panel moves that point by 100 each way. With the panel's pivot
  // at (1, 1) its top right lands on the screen centre, giving (490, 910).
  const Row rows[] = {
      {"nothing", [](RectTransform&, UiFixture&) {}, {590, 1010, 50, 50}},
      {"the panel grows", [](RectTransform& p, UiFixture&) { p.SetSizeDelta({400, 400}); }, {690, 1110, 50, 50}},
      {"the panel's pivot moves", [](RectTransform& p, UiFixture&) { p.SetPivot({1, 1}); }, {490, 910, 50, 50}},
      {"the window shrinks",
       [](RectTransform&, UiFixture& f) {
         // Written straight to the screen instead of through Resize, so the new size first appears
         // after this frame's Update.
         f.world.screen().width = 540;
         f.world.screen().height = 960;
       },
       {295, 505, 25, 25}},
  };
  for (const Row& row : rows) {
    // The last row leaves the window at half size through its change, so the size is set again at
    // the start of a row.
    Resize(1080, 1920);
    auto& panel = CreateUiObject(world, "Panel", Root(), {.sizeDelta = {200, 200}});
    auto& corner = CreateUiObject(world, "Corner", &panel.transform(),
                                  {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .sizeDelta = {50, 50}});
    auto& late = world.CreateObject("Late").AddComponent<LateChange>();
    world.Step(1.0f / 60);  // laid out, started, nothing pending
    // The lambda holds references to this row's locals. That works because the next step runs it
    // while they are still in scope.
    late.change = [&] { row.change(panel, *this); };
    world.Step(1.0f / 60);
    ExpectRect(corner.ScreenRect(), row.corner, row.what);
    world.Destroy(panel.gameObject());
    world.Destroy(late.gameObject());
    world.Step(1.0f / 60);
  }

  // A rect made under a hidden parent has no Awake to place it: the layout does.
  auto& hidden = CreateUiObject(world, "Hidden", Root(), {.sizeDelta = {200, 200}});
  hidden.gameObject().SetActive(false);
  auto& late = world.CreateObject("Late").AddComponent<LateChange>();
  world.Step(1.0f / 60);
  RectTransform* made = nullptr;
  // The object is made in the middle of a frame, under a parent that is inactive, and its address
  // is kept for the checks after the step.
  late.change = [&] { made = &CreateUiObject(world, "Made", &hidden.transform(), {.anchoredPosition = {10, 20}}); };
  world.Step(1.0f / 60);
  ASSERT_TRUE(made);
  // Anchor and parent pivot are both central, so the local position equals the anchored one. A
  // rect that was never placed would not have this value.
  EXPECT_EQ(made->transform().LocalPosition(), (Vec3{10, 20, 0}));
}
