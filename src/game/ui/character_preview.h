#pragma once
// A gift character shown off in its reveal pose: built above the arena where
// only the preview camera looks (layer "Preview"), filmed into the texture
// that the gift panel and the streak's character box show.
#include <cstdint>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene.h"

namespace game {

class GameManager;

/// Where the previewed character stands, turned to face the preview camera.
inline constexpr pc::Vec3 kPreviewPosition{0, 7.5f, 0};
/// The render layer only the preview camera sees.
inline constexpr const char* kPreviewLayerName = "Preview";

/// Turns the director's preview camera on and builds the gift character `id`
/// in front of it, playing its reveal pose. Empty when `id` names no gift
/// character (the camera still films the empty stage, which shows nothing).
pc::Ref<pc::SceneObject> ShowCharacterPreview(GameManager& director, int32_t id);
/// Destroys the preview (if any) and turns the camera off.
void EndCharacterPreview(GameManager& director, pc::Ref<pc::SceneObject>& preview);

}  // namespace game
