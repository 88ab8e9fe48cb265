#pragma once
// Builds the main scene: the managers from the scene data, the screens, the
// director, and the automation providers. The program calls it once, after the
// services table is filled and before the first frame.
#include "platform/scene.h"
#include "platform/storage.h"

namespace game {

/// Creates every manager of the duel from `sceneData` (assets/scene/*.json),
/// the UI manager with its screens, and the director, whose start-up runs at
/// once (the splash screen is showing when this returns). Throws pc::DataError
/// when a scene file lacks a key or has the wrong shape. The world owns all of it.
void BuildMainScene(pc::World& world, const pc::SceneData& sceneData);

}  // namespace game
