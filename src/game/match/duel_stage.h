#pragma once
// The duel's stage, built into the main scene: the character templates, the
// spectators' templates, the floor, the stand, the table, the ruler, the
// sound player, the confetti, slow motion and the camera's follow.
#include "game/match/game_manager.h"
#include "platform/scene.h"
#include "platform/storage.h"

namespace game {

/// Everything of the duel's stage the director works with, built into the
/// main scene and filled into `scene`: the character templates (from the
/// folders beside `sceneData`'s), the spectators' templates, the floor, the
/// stand, the table, the ruler, the sound player, the confetti (on
/// `particleLayer`, for the effects camera), slow motion and the camera's
/// follow. The main camera (tagged "MainCamera") starts at the front view;
/// environment scenes are found in assets/environments. Throws pc::DataError
/// for a bad character or animation file.
void BuildDuelScene(pc::World& world, const pc::SceneData& sceneData, GameManager::Scene& scene, int particleLayer);

}  // namespace game
