/*
 * Turns canvas points into pixels with one scale shared by both axes.
 */
#include "app/canvas_mapping.h"

#include <algorithm>
#include <cmath>

namespace app {

float CanvasScale(int width, int height) {
  // A zero size would make the logarithm infinite.
  double w = std::max(width, 1), h = std::max(height, 1);
  return static_cast<float>(std::exp((std::log(w / kReferenceWidth) + std::log(h / kReferenceHeight)) / 2));
}

pc::Vec2 CanvasToScreen(pc::Vec2 canvas, int width, int height) {
  float scale = CanvasScale(width, height);
  // On 540x960, canvas (100, 0) lands at (320, 480).
  return {width * 0.5f + canvas.x * scale, height * 0.5f + canvas.y * scale};
}

}  // namespace app
