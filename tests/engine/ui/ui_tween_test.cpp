// UI tweens move the anchored position, fade groups and graphics, and slide
// sliders, and die with their object.
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace pc;
using pc::testing::UiFixture;

namespace {
void Advance(World& world, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Step(1.0f / 60);
}
}  // namespace

TEST_F(UiFixture, TweensReachTheirGoalsOnTheirTargets) {
  auto& rect = Box("Coin", {0, 0}, {50, 50});
  auto& group = rect.gameObject().AddComponent<CanvasGroup>();
  auto& image = *rect.gameObject().GetComponent<Image>();
  auto& bar = Box("Bar", {0, 300}, {400, 40});
  auto& slider = bar.gameObject().AddComponent<Slider>();
  slider.SetMaxValue(100);
  int changes = 0;
  slider.onValueChanged.AddListener([&](float) { ++changes; });

  TweenAnchorPos(rect, {200, -100}, 0.5f).SetEase(Ease::Linear);
  TweenFade(group, 0, 0.5f);
  TweenColor(image, Color::Red(), 0.5f);
  TweenValue(slider, 80, 0.3f);
  Advance(world, 0.25f);
  EXPECT_NEAR(rect.AnchoredPosition().x, 100, 8);  // halfway, linear
  EXPECT_GT(group.Alpha(), 0);
  Advance(world, 0.5f);
  EXPECT_EQ(rect.AnchoredPosition(), (Vec2{200, -100}));
  EXPECT_NEAR(rect.ScreenPosition().x, 740, 1e-3f);  // the transform moved with it
  EXPECT_FLOAT_EQ(group.Alpha(), 0);
  EXPECT_EQ(image.GetColor(), Color::Red());
  EXPECT_FLOAT_EQ(slider.Value(), 80);
  EXPECT_GT(changes, 2);

  // Killing by the transform stops an anchored move, as a pulse reset would.
  TweenAnchorPos(rect, {0, 0}, 1);
  TweenFade(image, 0, 1);
  Advance(world, 0.1f);
  EXPECT_EQ(KillTweens(&rect.transform()), 1);
  EXPECT_EQ(KillTweens(&image), 1);

  // A tween whose object is destroyed goes with it.
  TweenAnchorPos(rect, {0, 0}, 1);
  const void* target = &rect.transform();
  world.Destroy(rect.gameObject());
  Advance(world, 1.2f);
  EXPECT_EQ(CountTweens(target), 0);
}
