#pragma once
// The UI toolkit, whole: a retained tree of rectangles on scene objects,
// drawn over the 3D scene and hit by the pointer. One header per concept,
// each opening with the rules of its use:
//   ui_canvas.h    rects, canvases, canvas groups, masks; building UI objects
//   ui_graphics.h  images and raw images
//   ui_text.h      text labels
//   ui_controls.h  pointer events, buttons, sliders, toggles
//   ui_system.h    the Ui system: layout, raycasts, pointer delivery, drawing
// Game code includes the ones it uses; programs and tests may take them all here.
#include "platform/ui_canvas.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_system.h"
#include "platform/ui_text.h"
