// Must not compile: the game's include root has game/ and platform/ only, so
// an engine header is not there to be found (the layering_compiler test).
#include "game/shared/numeric.h"
#include "platform/scene.h"
#include "engine/core/clocks.h"
