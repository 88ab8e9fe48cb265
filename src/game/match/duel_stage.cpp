#include "game/match/duel_stage.h"

#include <vector>

#include "game/match/character_template.h"
#include "game/match/ruler.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/camera_guard.h"
#include "game/presentation/camera_poses.h"
#include "game/presentation/crowd_member.h"
#include "game/presentation/haptic_manager.h"
#include "game/presentation/slow_motion.h"
#include "game/presentation/smooth_follow2.h"
#include "game/presentation/table.h"
#include "platform/physics.h"
#include "game/shared/animator_file.h"
#include "platform/rendering.h"
#include "platform/scene_loading.h"
#include "platform/services.h"

namespace game {

namespace {

using Part = pc::Mesh::Part;

// Floor top, where the fighters' feet and the table stand.
constexpr float kFloorY = -2.57f;
// Where the confetti bursts: in front of the effects camera, far above the arena.
// Just above the top edge of the effects camera's view (it stands at y 500
// and sees 4 m up at this depth), so the burst is on screen at once.
constexpr pc::Vec3 kConfettiOrigin{0, 504.5f, 7};

/// A wide floor for long throws: a static box tagged "Floor", drawn in the
/// theme's floor colour, with a marking across the lane every five metres of
/// the throw in the theme's stage colour.
void BuildFloor(pc::World& world, GameManager::Scene& scene) {
  pc::SceneObject& floor = world.CreateObject("Floor");
  floor.SetTag("Floor");
  floor.transform().SetPosition({0, kFloorY, 0});
  floor.AddComponent<pc::BoxCollider>(pc::BoxCollider::Def{.size = {600, 1, 600}, .center = {0, -0.5f, 0}});
  // Cut into cells so the per-vertex fog and light hold up across it.
  scene.floor = &floor.AddComponent<pc::MeshRenderer>(
      pc::Mesh::Merge({{pc::Mesh::Plane(240, 320, 24), pc::Mat4::TRS({0, 0, 120}, {}, {1, 1, 1}), pc::Color::White()}}),
      pc::Color::Hex(0xb98a5a));
  pc::SceneObject& lane = world.CreateObject("Lane", &floor.transform());
  std::vector<Part> marks;
  for (int i = 1; i < 48; ++i)
    marks.push_back({pc::Mesh::Box({14, 0.01f, 0.08f}), pc::Mat4::TRS({0.3f, 0.006f, 5.0f * static_cast<float>(i)}, {}, {1, 1, 1}),
                     pc::Color::White()});
  scene.lane = &lane.AddComponent<pc::MeshRenderer>(pc::Mesh::Merge(marks), pc::Color::Hex(0xf4efe6));
}

/// Confetti for the effects camera: cards that burst out over the screen's
/// top and flutter down, on their own layer far above the arena.
pc::ParticleSystem& BuildConfetti(pc::World& world, int layer) {
  pc::SceneObject& o = world.CreateObject("Confetti");
  o.SetLayer(layer);
  o.transform().SetPosition(kConfettiOrigin);
  o.transform().SetRotation(pc::Quat::Euler(0, 0, 180));  // the burst shoots down into the view
  pc::ParticleSystemDef def;
  def.duration = 2.5f;
  def.looping = false;
  def.playOnEnable = false;
  def.emissionRate = 60;
  def.bursts = {{0, 90}};
  def.maxParticles = 300;
  def.startLifetime = {3.0f, 4.0f};
  def.startSpeed = {2.5f, 6.0f};
  def.startSize = {0.22f, 0.34f};
  def.startRotation = {0, 360};
  def.rotationSpeed = {-360, 360};
  def.startColors = {pc::Color::Hex(0xff3b30), pc::Color::Hex(0xffcc00), pc::Color::Hex(0x34c759), pc::Color::Hex(0x0a84ff),
                     pc::Color::Hex(0xff2d92), pc::Color::Hex(0xff9500), pc::Color::Hex(0xffffff)};
  def.colorOverLife = {{0, pc::Color::White()}, {0.85f, pc::Color::White()}, {1, pc::Color{1, 1, 1, 0}}};
  def.gravity = 0.25f;
  def.drag = 0.9f;
  def.shape = pc::ParticleSystemDef::Shape::Box;
  def.boxSize = {9, 0.2f, 1};
  def.coneAngle = 40;
  def.sprite = pc::ParticleSystemDef::Sprite::Square;
  def.blend = pc::Material::Blend::Alpha;
  def.seed = 7;
  auto& ps = o.AddComponent<pc::ParticleSystem>(def);
  o.SetActive(false);
  return ps;
}

}  // namespace

void BuildDuelScene(pc::World& world, const pc::SceneData& sceneData, GameManager::Scene& scene, int particleLayer) {
  pc::Services& services = world.services();
  const std::string assets = sceneData.Folder() + "/..";
  auto controller = LoadFighterController(*services.storage, assets + "/animation/fighter.json");
  if (services.resources)
    RegisterCharacterTemplates(*services.resources, *services.storage, scene.opponentProfiles,
                               assets + "/characters", controller);
  HapticManager::SetDevice(services.haptics);
  HapticManager::SetRecord(&GameManager::PlayerData());

  BuildFloor(world, scene);
  // Blob shadows land on the floor; the environment scenes come from assets/environments.
  if (services.renderer) services.renderer->Settings().shadowPlaneHeight = kFloorY;
  if (services.scenes) services.scenes->SetFolder(assets + "/environments");
  // Distances count from the opponent's feet.
  if (scene.stand) scene.stand->SetPosition({0.3f, kFloorY, 0});
  scene.table = &Table::Build(world, {-0.77f, kFloorY, 0});
  scene.ruler = &Ruler::Build(world);
  scene.audioManager = &world.CreateObject("AudioManager").AddComponent<AudioManager>();
  scene.confettiPS = &BuildConfetti(world, particleLayer);
  if (services.resources) {
    // The spectators the environment scenes place reach the director for their haptics and coins.
    Crowd::Deps deps{.audio = scene.audioManager,
                     .continuousHaptic = [](float seconds) {
                       if (GameManager* gm = GameManager::Instance()) gm->PlayContinousHaptic(seconds);
                     },
                     .coinDropped = [](pc::Vec3 at) {
                       if (GameManager* gm = GameManager::Instance()) gm->OnCrowdCoin(at);
                     }};
    RegisterCrowdTemplates(*services.resources,
                           LoadAnimatorController(*services.storage, assets + "/animation/crowd.json", "crowd"), deps);
  }
  scene.slowMotion = &world.CreateObject("SlowMotion").AddComponent<SlowMotion>();
  if (pc::Camera* cam = pc::Camera::Main(world)) {
    cam->transform().SetPosition(kFrontCameraPose.position);
    cam->transform().SetEulerAngles(kFrontCameraPose.eulerAngles);
    scene.smoothFollow2 = &cam->gameObject().AddComponent<SmoothFollow2>();
    cam->gameObject().AddComponent<CameraGuard>();
  }
}

}  // namespace game
