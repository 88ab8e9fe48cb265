#pragma once
// Reference canvas <-> screen pixels, with the same scaling the UI canvas uses,
// so a scripted tap lands where a finger on that layout would.
#include "platform/math.h"

namespace app {

constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1920;

/// Canvas scale for a screen of `width` x `height` pixels: width and height
/// matched halfway, exp((ln(w/1080) + ln(h/1920)) / 2). 540x960 gives 0.5.
/// Sizes below one pixel count as one.
float CanvasScale(int width, int height);

/// A point of the 1080x1920 reference canvas (origin at the centre, y up) in
/// screen pixels (origin bottom left, y up).
pc::Vec2 CanvasToScreen(pc::Vec2 canvas, int width, int height);

}  // namespace app
