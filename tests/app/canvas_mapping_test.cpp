/*
 * Checks the mapping from canvas units, whose origin is the centre of the screen, to window
 * pixels, whose origin is the bottom left corner.
 */
#include "app/canvas_mapping.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(CanvasMapping, ScaleMatchesWidthAndHeightHalfway) {
  struct Case {
    int w, h;
    float scale;
  };
  // The scale is sqrt(w/1080 * h/1920): for 1080x960 that is sqrt(1 * 0.5), about 0.7071.
  const Case cases[] = {
      {1080, 1920, 1.0f}, {540, 960, 0.5f}, {2160, 3840, 2.0f},
      // Landscape window: sqrt(1920/1080 * 1080/1920) = 1.
      {1920, 1080, 1.0f},
      {1080, 960, 0.70710678f},
  };
  for (auto c : cases) EXPECT_NEAR(CanvasScale(c.w, c.h), c.scale, 1e-5f) << c.w << "x" << c.h;
  EXPECT_GT(CanvasScale(0, 0), 0.0f);
}

TEST(CanvasMapping, CanvasPointsLandOnScreenPixels) {
  struct Case {
    pc::Vec2 canvas;
    int w, h;
    pc::Vec2 screen;
  };
  // A point lands at half the window plus scale times the point: at 1080x1920, (0, -400) gives
  // (540, 960 - 400).
  const Case cases[] = {
      {{0, 0}, 540, 960, {270, 480}},
      {{540, 960}, 540, 960, {540, 960}},     // top right corner
      {{-540, -960}, 540, 960, {0, 0}},       // bottom left corner
      {{0, -400}, 1080, 1920, {540, 560}},
      {{100, 0}, 1920, 1080, {1060, 540}},
  };
  for (auto c : cases) {
    pc::Vec2 s = CanvasToScreen(c.canvas, c.w, c.h);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
  }
}

}  // namespace
}  // namespace app
