#include "game/match/duel_stage.h"

#include <vector>

#include "game/match/character_template.h"
#include "game/match/ruler.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/camera_poses.h"
#include "game/presentation/haptic_manager.h"
#include "game/presentation/slow_motion.h"
#include "game/presentation/smooth_follow2.h"
#include "game/presentation/table.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/services.h"

namespace game {

namespace {

using Part = pc::Mesh::Part;

// Floor top, where the fighters' feet and the table stand.
constexpr float kFloorY = -2.57f;

/// A wide floor for long throws: a static box tagged "Floor", drawn as boards
/// with a white line every five metres of the throw.
void BuildFloor(pc::World& world) {
  pc::SceneObject& floor = world.CreateObject("Floor");
  floor.SetTag("Floor");
  floor.transform().SetPosition({0, kFloorY, 0});
  floor.AddComponent<pc::BoxCollider>(pc::BoxCollider::Def{.size = {600, 1, 600}, .center = {0, -0.5f, 0}});
  auto& r = floor.AddComponent<pc::MeshRenderer>();
  std::vector<Part> parts{{pc::Mesh::Plane(240, 320), pc::Mat4::TRS({0, 0, 120}, {}, {1, 1, 1}), pc::Color::Hex(0xb98a5a)}};
  for (int i = 0; i < 48; ++i)
    parts.push_back({pc::Mesh::Box({14, 0.01f, 0.08f}), pc::Mat4::TRS({0.3f, 0.006f, 5.0f * static_cast<float>(i)}, {}, {1, 1, 1}),
                     pc::Color::Hex(0xf4efe6)});
  r.SetMesh(pc::Mesh::Merge(parts));
}


}  // namespace

void BuildDuelScene(pc::World& world, const pc::SceneData& sceneData, GameManager::Scene& scene) {
  pc::Services& services = world.services();
  const std::string assets = sceneData.Folder() + "/..";
  auto controller = LoadFighterController(*services.storage, assets + "/animation/fighter.json");
  if (services.resources)
    RegisterCharacterTemplates(*services.resources, *services.storage, scene.opponentProfiles,
                               assets + "/characters", controller);
  HapticManager::SetDevice(services.haptics);
  HapticManager::SetRecord(&GameManager::PlayerData());

  BuildFloor(world);
  // Distances count from the opponent's feet.
  if (scene.stand) scene.stand->SetPosition({0.3f, kFloorY, 0});
  scene.table = &Table::Build(world, {-0.77f, kFloorY, 0});
  scene.ruler = &Ruler::Build(world);
  scene.audioManager = &world.CreateObject("AudioManager").AddComponent<AudioManager>();
  scene.slowMotion = &world.CreateObject("SlowMotion").AddComponent<SlowMotion>();
  if (pc::Camera* cam = pc::Camera::Main(world)) {
    cam->transform().SetPosition(kFrontCameraPose.position);
    cam->transform().SetEulerAngles(kFrontCameraPose.eulerAngles);
    scene.smoothFollow2 = &cam->gameObject().AddComponent<SmoothFollow2>();
  }
}

}  // namespace game
