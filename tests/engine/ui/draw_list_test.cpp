// The draw list: batching, fills, group alpha and what is skipped.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/font_library.h"
#include "ui_fixture.h"

using namespace pc;
using pc::testing::UiFixture;

namespace {

// Builds small interfaces, turns them into a draw list and checks its commands and vertices.
// Objects are drawn in tree order, and a new command begins where the texture or the clip
// rectangle changes, so the number of commands shows how well things batch. Coordinates are in
// pixels with y growing upwards, the same way as the anchored positions.
struct Bounds {
  // Starts inside out so that the first vertex sets all four sides. An empty list leaves it that
  // way.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Bounds VertexBounds(const UiDrawList& list) {
  Bounds b;
  for (auto& v : list.vertices) {
    b.x0 = std::min(b.x0, v.pos.x);
    b.y0 = std::min(b.y0, v.pos.y);
    b.x1 = std::max(b.x1, v.pos.x);
    b.y1 = std::max(b.y1, v.pos.y);
  }
  return b;
}

}  // namespace

TEST_F(UiFixture, ShapesAndTextShareOneDrawUntilAPictureBreaksTheBatch) {
  for (int i = 0; i < 40; ++i) {
    // Eight columns 120 apart run from -420 to 420. The styles below follow different remainders,
    // so plain, rounded, bordered and gradient cells mix in one batch.
    auto& r = Box("Cell", {static_cast<float>(i % 8) * 120 - 420, static_cast<float>(i / 8) * 120}, {100, 100});
    auto* img = r.gameObject().GetComponent<Image>();
    if (i % 3 == 0) img->SetCornerRadius(20);
    if (i % 4 == 0) img->SetBorder(6, Color::Black());
    if (i % 5 == 0) img->SetGradient(Image::Gradient::Vertical, Color::Red());
    auto& label = CreateUiObject(world, "Label", &r.transform(), {.sizeDelta = {100, 100}});
    label.gameObject().AddComponent<Text>(Text::Def{.text = "42", .fontSize = 30, .outline = true, .shadow = true});
  }
  UiDrawList list;
  ui.BuildDrawList(list);
  // Shapes take their texels from the font atlas too, so no texture change comes between a cell
  // and its label.
  EXPECT_EQ(list.commands.size(), 1u);
  // 40 images and 40 labels.
  EXPECT_EQ(ui.LastStats().graphics, 80);
  ASSERT_FALSE(list.commands.empty());
  EXPECT_EQ(list.commands[0].texture, &ui_detail::FontLibrary::Get().Atlas());
  EXPECT_EQ(list.commands[0].indexCount, list.indices.size());
  for (uint32_t idx : list.indices) ASSERT_LT(idx, list.vertices.size());

  // A picture in the middle of the tree: atlas, picture, atlas.
  auto photo = std::make_shared<Texture>(8, 8, Color::Red());
  auto& p = Box("Photo", {0, -500}, {200, 200});
  p.gameObject().GetComponent<Image>()->SetSprite(Sprite::FromTexture(photo));
  // The photo was added last and would end the list. Moving it between the cells splits the atlas
  // batch in two.
  p.transform().SetSiblingIndex(5);
  ui.BuildDrawList(list);
  ASSERT_EQ(list.commands.size(), 3u);
  EXPECT_EQ(list.commands[1].texture, photo.get());

  // A render texture shown by a raw image draws on its own.
  auto rt = std::make_shared<RenderTexture>(64, 64);
  CreateUiObject(world, "Preview", Root(), {.sizeDelta = {300, 300}}).gameObject().AddComponent<RawImage>(rt);
  ui.BuildDrawList(list);
  ASSERT_EQ(list.commands.size(), 4u);
  EXPECT_EQ(list.commands[3].renderTexture, rt.get());
  // A command carries either a texture or a render texture, so a backend can tell from the null
  // pointer which one to bind.
  EXPECT_EQ(list.commands[3].texture, nullptr);
}

TEST_F(UiFixture, FilledImagesCoverOnlyTheirFraction) {
  // Half the usual 1080 by 1920 screen. The bar of 800 by 60 becomes 400 by 30 pixels around the
  // centre (270, 480).
  Resize(540, 960);
  auto& bar = Box("HealthBar", {0, 0}, {800, 60});
  auto* img = bar.gameObject().GetComponent<Image>();
  img->SetType(Image::Type::Filled);
  struct Row {
    Image::FillMethod method;
    // Origin 0 fills from the low end of the axis and 1 from the high end. A quarter of 400 pixels
    // is 100, so the bar covers 70 to 170 or 370 to 470.
    int origin;
    float amount;
    Bounds want;
  };
  // Bar in pixels: x 70..470, y 465..495.
  const Row rows[] = {
      {Image::FillMethod::Horizontal, 0, 0.25f, {70, 465, 170, 495}},
      {Image::FillMethod::Horizontal, 1, 0.25f, {370, 465, 470, 495}},
      {Image::FillMethod::Vertical, 0, 0.5f, {70, 465, 470, 480}},
      {Image::FillMethod::Vertical, 1, 0.5f, {70, 480, 470, 495}},
      {Image::FillMethod::Horizontal, 0, 1.0f, {70, 465, 470, 495}},
  };
  UiDrawList list;
  for (const auto& r : rows) {
    img->SetFillMethod(r.method);
    img->SetFillOrigin(r.origin);
    img->SetFillAmount(r.amount);
    // Both corner styles have to be cut at the same place.
    for (float radius : {0.0f, 20.0f}) {
      img->SetCornerRadius(radius);
      ui.BuildDrawList(list);
      Bounds b = VertexBounds(list);
      const float slack = radius > 0 ? 1.5f : 0.01f;  // the edge feather reaches a pixel out
      EXPECT_NEAR(b.x0, r.want.x0, slack) << r.amount << " r" << radius;
      EXPECT_NEAR(b.x1, r.want.x1, slack) << r.amount << " r" << radius;
      EXPECT_NEAR(b.y0, r.want.y0, slack) << r.amount << " r" << radius;
      EXPECT_NEAR(b.y1, r.want.y1, slack) << r.amount << " r" << radius;
    }
  }
  img->SetFillAmount(0);
  ui.BuildDrawList(list);
  EXPECT_TRUE(list.vertices.empty());
}

TEST_F(UiFixture, CanvasGroupAlphaMultipliesDownAndHiddenGroupsDrawNothing) {
  auto& outer = Box("Popup", {0, 0}, {400, 400});
  auto& inner = Box("Panel", {0, 0}, {200, 200}, &outer.transform());
  outer.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  inner.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  inner.gameObject().GetComponent<Image>()->SetColor({1, 1, 1, 0.8f});
  UiDrawList list;
  ui.BuildDrawList(list);
  // Two images of four vertices each, the parent first: 0 to 3 belong to the popup and 4 to 7 to
  // the panel.
  ASSERT_EQ(list.vertices.size(), 8u);
  EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.5f);
  // The panel's own 0.8 times both groups, 0.5 * 0.5, gives 0.2. EffectiveAlpha below covers the
  // groups alone and leaves the image's colour out.
  EXPECT_FLOAT_EQ(list.vertices[4].color.a, 0.8f * 0.25f);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner.gameObject()), 0.25f);

  outer.gameObject().GetComponent<CanvasGroup>()->SetAlpha(0);
  ui.BuildDrawList(list);
  EXPECT_TRUE(list.vertices.empty());
}

TEST_F(UiFixture, ScaledAndPressedObjectsDrawAroundTheirPivot) {
  auto& btn = Box("Play", {0, 0}, {200, 100});
  btn.transform().SetLocalScale({1.1f, 1.1f, 1});  // a pulse at its peak
  UiDrawList list;
  ui.BuildDrawList(list);
  Bounds b = VertexBounds(list);
  EXPECT_NEAR(b.x1 - b.x0, 220, 1e-2f);
  EXPECT_NEAR((b.x0 + b.x1) / 2, 540, 1e-2f);

  // The press scale shows in the drawing but not in what rays hit.
  auto& button = btn.gameObject().AddComponent<Button>();
  button.SetPressScale(0.5f);
  world.input().PointerDown({540, 960});
  // Half a second of frames lets the press animation settle before the width is measured.
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
  ui.BuildDrawList(list);
  b = VertexBounds(list);
  // Both scales apply: 200 * 1.1 * 0.5 = 110.
  EXPECT_NEAR(b.x1 - b.x0, 110, 1.0f);
  // This point is 100 pixels from the centre, outside the drawn half width of 55 but inside the
  // unpressed 110. If the press shrank the hit area, a finger near the edge would slip off the
  // button it is holding.
  EXPECT_EQ(ui.ObjectAt({540 + 100, 960}), &btn.gameObject());
}

TEST_F(UiFixture, MasksClipTheirSubtreeAndInvisibleCatchersDrawNothing) {
  auto& catcher = Box("GamePanel", {0, 0}, {1080, 1920});
  catcher.gameObject().GetComponent<Image>()->SetColor(Color::Clear());
  auto& view = Box("Viewport", {100, 100}, {200, 100});
  view.gameObject().AddComponent<RectMask>();
  Box("Content", {0, 0}, {600, 100}, &view.transform());
  Box("After", {0, -500}, {100, 100});
  UiDrawList list;
  ui.BuildDrawList(list);
  EXPECT_EQ(ui.ObjectAt({10, 10}), &catcher.gameObject());  // still takes taps
  ASSERT_EQ(list.commands.size(), 2u);  // the masked subtree, then the rest
  // Viewport, Content and After give three quads. Content is wider than the mask but keeps its
  // full quad, as the cutting is left to the clip rectangle.
  EXPECT_EQ(list.vertices.size(), 12u);  // no quad for the invisible catcher
  // The viewport's centre is at (540 + 100, 960 + 100); taking off half its size gives the corner
  // (540, 1010).
  EXPECT_EQ(list.commands[0].clip, (ScissorRect{540, 1010, 200, 100, true}));
  // Two quads of six indices, so the image on the mask object itself is drawn under the clip as
  // well.
  EXPECT_EQ(list.commands[0].indexCount, 12u);
  EXPECT_FALSE(list.commands[1].clip.enabled);
}
