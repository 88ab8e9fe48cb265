#include "game/main_scene.h"

namespace game {

void BuildMainScene(pc::World& /*world*/, const pc::SceneData& /*sceneData*/) {
  // Filled in as the managers land; the program may already call it.
}

}  // namespace game
