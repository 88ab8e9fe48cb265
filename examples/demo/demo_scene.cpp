/*
 * Fills a world with a small duel scene and returns pointers to the cameras and particle systems a
 * caller may want to drive. One set of meshes is made first and handed to the arena, the two
 * fighters and the preview figure, which are built as trees of objects placed relative to their
 * parents. Small components then move the result frame by frame: they bob the crowd, turn the
 * preview figure and replay the confetti. The fighters must exist before the shield and aura,
 * since these hang from a head and a hand.
 */
#include "demo/demo_scene.h"

#include <cmath>

namespace demo {
namespace {

using pc::Color;
using pc::Mesh;
using pc::MeshRenderer;
using pc::Quat;
using pc::Vec3;

constexpr int kPreviewLayer = 8;

pc::Mat4 Mat(Vec3 position) { return pc::Mat4::TRS(position, Quat{}, Vec3::One()); }

/// Bobs its object up and down, each crowd member at its own pace.
class Cheer : public pc::Component {
 public:
  Cheer(float phase, float speed) : phase_(phase), speed_(speed) {}
  // Keeps the resting position, so that Update sets base plus offset instead of adding to last
  // frame's result. The object must already stand in its place when this runs.
  void Start() override { base_ = transform().LocalPosition(); }
  void Update() override {
    float t = float(time().time) * speed_ + phase_;
    // The absolute sine bounces off zero, so the object never sinks below its base and rises at
    // most 0.35. A hop takes pi / speed_ seconds: at speed 5 about 0.63 s.
    transform().SetLocalPosition(base_ + Vec3{0, std::fabs(std::sin(t)) * 0.35f, 0});
  }

 private:
  float phase_, speed_;
  Vec3 base_{};
};

/// Sways its object left and right about y, like a character on a select screen.
class Sway : public pc::Component {
 public:
  Sway(float yaw, float degrees) : yaw_(yaw), degrees_(degrees) {}
  void Update() override {
    float t = float(time().time);
    // Replaces the whole local rotation, so the resting yaw has to come in through the
    // constructor. With yaw 180 and 35 degrees the object turns between 145 and 215, a full swing
    // taking 2 pi / 1.3, about 4.8 s.
    transform().SetLocalRotation(Quat::Euler(0, yaw_ + std::sin(t * 1.3f) * degrees_, 0));
  }

 private:
  float yaw_, degrees_;
};

/// Fires the confetti again every few seconds so that the demo keeps moving.
class ConfettiLoop : public pc::Component {
 public:
  void Update() override {
    elapsed_ += time().deltaTime;
    if (elapsed_ < 4) return;
    // Drops the overshoot past 4 s rather than carrying it over, so a long frame gives one replay
    // and not several in a row.
    elapsed_ = 0;
    if (auto* ps = GetComponent<pc::ParticleSystem>()) ps->Play();
  }

 private:
  float elapsed_ = 0;
};

/// Meshes shared by every fighter and crowd member (one instanced draw each).
struct Parts {
  std::shared_ptr<Mesh> body = Mesh::Capsule(0.5f, 1.7f, 14);
  std::shared_ptr<Mesh> head = Mesh::Sphere(0.42f, 16);
  std::shared_ptr<Mesh> limb = Mesh::Capsule(0.14f, 1.05f, 8);
  std::shared_ptr<Mesh> leg = Mesh::Capsule(0.2f, 0.9f, 8);
  std::shared_ptr<Mesh> hand = Mesh::Sphere(0.17f, 10);
  std::shared_ptr<Mesh> dot = Mesh::Sphere(0.06f, 8);
  std::shared_ptr<Mesh> hair = Mesh::RoundedBox({0.86f, 0.34f, 0.8f}, 0.16f, 3);
  std::shared_ptr<Mesh> crowdBody = Mesh::Capsule(0.36f, 1.3f, 10);
  std::shared_ptr<Mesh> crowdHead = Mesh::Sphere(0.3f, 10);
};

// Adds one coloured mesh, with `position` in the parent's space. Shadows are off by default; the
// figures turn them on for the body alone, so that each casts one instead of one per limb.
pc::SceneObject& Piece(pc::World& world, const char* name, pc::Transform* parent, std::shared_ptr<Mesh> mesh,
                       Color color, Vec3 position, bool shadow = false) {
  auto& o = world.CreateObject(name, parent);
  o.transform().SetLocalPosition(position);
  auto& r = o.AddComponent<MeshRenderer>(std::move(mesh), color);
  r.SetCastShadows(shadow);
  return o;
}

struct Fighter {
  pc::SceneObject* root;
  pc::SceneObject* head;
  pc::SceneObject* slapHand;
};

/// A fighter of primitives standing at `position`, facing `yaw` degrees.
Fighter BuildFighter(pc::World& world, const Parts& p, const char* name, Vec3 position, float yaw, Color shirt,
                     Color skin, Color hairColor, int layer = pc::Layers::kDefault) {
  auto& root = world.CreateObject(name);
  root.transform().SetPosition(position);
  root.transform().SetRotation(Quat::Euler(0, yaw, 0));
  pc::Transform* t = &root.transform();
  auto& body = Piece(world, "Body", t, p.body, shirt, {0, 1.35f, 0}, true);
  body.GetComponent<MeshRenderer>()->SetShadowRadius(0.75f);
  for (float side : {-1.0f, 1.0f})
    Piece(world, side < 0 ? "LegL" : "LegR", t, p.leg, Color{shirt.r * 0.45f, shirt.g * 0.45f, shirt.b * 0.55f, 1},
          {side * 0.24f, 0.42f, 0});
  auto& head = Piece(world, "Head", t, p.head, skin, {0, 2.62f, 0});
  Piece(world, "Hair", &head.transform(), p.hair, hairColor, {0, 0.3f, -0.04f});
  Piece(world, "EyeL", &head.transform(), p.dot, Color::Hex(0x1d1b22), {-0.15f, 0.08f, 0.38f});
  Piece(world, "EyeR", &head.transform(), p.dot, Color::Hex(0x1d1b22), {0.15f, 0.08f, 0.38f});
  Piece(world, "Nose", &head.transform(), p.dot, Color{skin.r * 0.92f, skin.g * 0.8f, skin.b * 0.75f, 1},
        {0, -0.04f, 0.42f});
  Fighter f{&root, &head, nullptr};
  for (float side : {-1.0f, 1.0f}) {
    auto& arm = Piece(world, side < 0 ? "ArmL" : "ArmR", t, p.limb, shirt, {side * 0.68f, 1.72f, 0.25f});
    arm.transform().SetLocalRotation(Quat::Euler(-55, 0, side * -12));
    // The hand hangs from the arm, so its offset of -0.56 runs along the tilted arm and not
    // straight down in the world.
    auto& hand = Piece(world, side < 0 ? "HandL" : "HandR", &arm.transform(), p.hand, skin, {0, -0.56f, 0});
    if (side < 0) f.slapHand = &hand;
  }
  // Layers are set object by object, so this has to follow the last Piece call. The root carries
  // no renderer, hence the separate call below. Objects hung on the fighter later, such as the
  // shield, are not covered.
  for (auto* tr : root.GetComponentsInChildren<MeshRenderer>()) tr->gameObject().SetLayer(layer);
  root.SetLayer(layer);
  return f;
}

void BuildArena(pc::World& world, const Parts& p) {
  // Floor and rug are static: merged into one mesh, one draw. Top layer
  // first, so the depth test spares the pixels the layers below would cost.
  std::vector<Mesh::Part> floor = {
      {Mesh::Cylinder(4.9f, 0.014f, 48), Mat(Vec3{0, 0.0f, 0}), Color::Hex(0xc9484f)},
      {Mesh::Cylinder(5.1f, 0.012f, 48), Mat(Vec3{0, 0.0f, 0}), Color::Hex(0xf2c14e)},
      {Mesh::Cylinder(5.6f, 0.01f, 48), Mat(Vec3{0, 0.0f, 0}), Color::Hex(0xc9484f)},
      {Mesh::Plane(80, 80, 24), Mat(Vec3{0, 0, 0}), Color::Hex(0x5b8f7a)},
  };
  auto& ground = world.CreateObject("Floor");
  ground.AddComponent<MeshRenderer>(Mesh::Merge(floor));

  std::vector<Mesh::Part> table = {{Mesh::RoundedBox({4.4f, 0.22f, 2.4f}, 0.1f, 3), Mat(Vec3{0, 1.1f, 0}),
                                    Color::Hex(0x4fa3d9)},
                                   {Mesh::RoundedBox({4.0f, 0.12f, 2.0f}, 0.05f, 2), Mat(Vec3{0, 0.95f, 0}),
                                    Color::Hex(0x2f6f9c)}};
  for (float x : {-1.9f, 1.9f})
    for (float z : {-0.95f, 0.95f})
      table.push_back({Mesh::Cylinder(0.09f, 1.0f, 10), Mat(Vec3{x, 0.5f, z}), Color::Hex(0xd8dde6)});
  auto& tableObj = world.CreateObject("Table");
  auto& tr = tableObj.AddComponent<MeshRenderer>(Mesh::Merge(table));
  tr.SetCastShadows(true);

  // The crowd: rows on an arc behind the opponent and at the sides.
  const Color shirts[] = {Color::Hex(0xe85d75), Color::Hex(0x5cc8a8), Color::Hex(0xf2c14e), Color::Hex(0x7a6ff0),
                          Color::Hex(0xf28c38), Color::Hex(0x4aa3df), Color::Hex(0xe0e0e0)};
  const Color skins[] = {Color::Hex(0xf1c8a5), Color::Hex(0xc68863), Color::Hex(0x8d5a3b), Color::Hex(0xe7b58f)};
  int n = 0;
  for (int row = 0; row < 2; ++row) {
    float radius = 9.0f + row * 1.6f;
    int count = 13 + row * 3;
    for (int i = 0; i < count; ++i, ++n) {
      // Spreads the row evenly: with 13 members i = 0 gives -70 degrees, i = 6 gives 0 and i = 12
      // gives 70. A row needs at least two members, or count - 1 is zero.
      float a = (-70.0f + 140.0f * float(i) / float(count - 1)) * pc::math::kDeg2Rad;
      // Angle 0 points along +z, behind the opponent, so the middle of the first row stands at z =
      // 10.
      Vec3 pos{std::sin(a) * radius, row * 0.5f, 1.0f + std::cos(a) * radius};
      auto& member = world.CreateObject("CrowdMember");
      member.SetTag("Crowd");
      member.transform().SetPosition(pos);
      // Aims at the member's own height, so that the raised second row does not tilt forward.
      member.transform().LookAt({0, pos.y, 0});
      auto& body = Piece(world, "Body", &member.transform(), p.crowdBody, shirts[n % 7], {0, 0.65f, 0}, true);
      body.GetComponent<MeshRenderer>()->SetShadowRadius(0.5f);
      // Stepping by 3 through 4 skins visits them all, in the order 0, 3, 2, 1. Against 7 shirts,
      // a pairing comes back only after 28 members, because n counts on across both rows.
      Piece(world, "Head", &member.transform(), p.crowdHead, skins[(n * 3) % 4], {0, 1.55f, 0});
      // Added after SetPosition, so Cheer starts from the place in the row. Speeds run from 5.0 to
      // 7.4 in five steps, and the differing phases keep neighbours out of step.
      member.AddComponent<Cheer>(float(n) * 0.77f, 5.0f + float(n % 5) * 0.6f);
    }
  }
}

}  // namespace

DemoScene BuildDemoScene(pc::World& world, pc::RenderSettings& settings) {
  DemoScene demo;
  Parts parts;
  pc::Layers::Define(kPreviewLayer, "Preview");

  settings.ambientLight = Color{0.46f, 0.48f, 0.56f, 1};
  settings.fog = true;
  settings.fogMode = pc::FogMode::Exponential;
  settings.fogDensity = 0.02f;
  settings.fogColor = Color::Hex(0xc9d8ea);
  settings.shadowPlaneHeight = 0;

  auto& sun = world.CreateObject("Sun");
  sun.transform().SetRotation(Quat::Euler(52, -35, 0));
  auto& light = sun.AddComponent<pc::Light>();
  light.SetColor(Color::Hex(0xfff1dc));
  light.SetIntensity(0.95f);

  // The duel's camera in its over-the-shoulder pose for the player's turn.
  auto& camObj = world.CreateObject("Main Camera");
  camObj.SetTag("MainCamera");
  camObj.transform().SetPosition({-7.22f, 3.26f, -6.79f});
  camObj.transform().SetRotation(Quat::Euler(16.771f, 46.316f, 0));
  demo.mainCamera = &camObj.AddComponent<pc::Camera>();
  demo.mainCamera->SetFieldOfView(60);
  // Each ~(1u << n) clears one layer bit, here the preview's and the UI's. The preview camera
  // below takes bit 8 alone, so neither camera draws the other's figures.
  demo.mainCamera->SetCullingMask(~(1u << kPreviewLayer) & ~(1u << pc::Layers::kUI));
  demo.mainCamera->SkyMaterial().SetColor("_SkyTint", Color::Hex(0x4d8fdb));
  demo.mainCamera->SkyMaterial().SetColor("_GroundColor", Color::Hex(0x6b5c4f));

  BuildArena(world, parts);
  Fighter player = BuildFighter(world, parts, "Player", {0, 0, -2.0f}, 0, Color::Hex(0xe84a5f), Color::Hex(0xf3c6a0),
                                Color::Hex(0x3b2a20));
  Fighter opponent = BuildFighter(world, parts, "Opponent", {0, 0, 2.0f}, 180, Color::Hex(0x3d7de0),
                                  Color::Hex(0xd79b74), Color::Hex(0xf0d060));
  (void)player;

  // A helmet shield glowing round the opponent's head.
  auto& shieldObj = world.CreateObject("ShieldEffect", &opponent.head->transform());
  // Local space makes the particles travel with the head, and the radius of 0.62 clears the head's
  // 0.42. At 90 a second living at most 1 s, about 90 are alive at once, well under the cap.
  demo.shield = &shieldObj.AddComponent<pc::ParticleSystem>(pc::ParticleSystemDef{
      .emissionRate = 90,
      .maxParticles = 200,
      .startLifetime = {0.6f, 1.0f},
      .startSpeed = {0.02f, 0.08f},
      .startSize = {0.22f, 0.32f},
      .startColors = {Color{0.3f, 0.8f, 1, 0.9f}, Color{0.55f, 0.95f, 1, 0.8f}},
      .colorOverLife = {{0, Color{1, 1, 1, 0}}, {0.25f, Color::White()}, {1, Color{1, 1, 1, 0}}},
      .sizeStart = 0.6f,
      .sizeEnd = 1.1f,
      .shape = pc::ParticleSystemDef::Shape::Sphere,
      .shapeRadius = 0.62f,
      .space = pc::ParticleSystemDef::Space::Local,
      .seed = 7});

  // Sparks crackling round the player's slapping hand.
  auto& auraObj = world.CreateObject("PowerAura", &player.slapHand->transform());
  demo.aura = &auraObj.AddComponent<pc::ParticleSystem>(pc::ParticleSystemDef{
      .emissionRate = 160,
      .maxParticles = 200,
      .startLifetime = {0.2f, 0.4f},
      .startSpeed = {0.8f, 2.0f},
      .startSize = {0.14f, 0.28f},
      .startColors = {Color{1, 0.9f, 0.3f, 1}, Color{0.5f, 0.8f, 1, 1}, Color::White()},
      .colorOverLife = {{0, Color::White()}, {0.6f, Color{1, 0.8f, 0.4f, 0.8f}}, {1, Color{1, 0.4f, 0.1f, 0}}},
      .sizeEnd = 0.2f,
      .shape = pc::ParticleSystemDef::Shape::Sphere,
      .shapeRadius = 0.25f,
      .seed = 11});

  // Victory confetti over the table.
  auto& confettiObj = world.CreateObject("Confetti");
  confettiObj.transform().SetPosition({0, 7, 1});
  // With no steady rate and no looping, one play gives two bursts, 160 at once and 80 after 0.4 s.
  // Pieces can live 4.5 s, longer than the 4 s between replays, so the cap of 400 leaves room
  // beyond the 240 of one play.
  demo.confetti = &confettiObj.AddComponent<pc::ParticleSystem>(pc::ParticleSystemDef{
      .duration = 4,
      .looping = false,
      .emissionRate = 0,
      .bursts = {{0, 160}, {0.4f, 80}},
      .maxParticles = 400,
      .startLifetime = {3.5f, 4.5f},
      .startSpeed = {0.5f, 2.5f},
      .startSize = {0.16f, 0.24f},
      .startRotation = {0, 360},
      .rotationSpeed = {-400, 400},
      .startColors = {Color::Hex(0xff4d6d), Color::Hex(0xffd23f), Color::Hex(0x3bceac), Color::Hex(0x5e60ce),
                      Color::Hex(0xffffff), Color::Hex(0xff8c42)},
      .gravity = 0.22f,
      .drag = 0.6f,
      .shape = pc::ParticleSystemDef::Shape::Box,
      .coneAngle = 70,
      .boxSize = {7, 0.5f, 3},
      .sprite = pc::ParticleSystemDef::Sprite::Square,
      .blend = pc::Material::Blend::Alpha,
      .seed = 3});
  confettiObj.AddComponent<ConfettiLoop>();

  // A spinning head on its own layer, filmed into a texture the UI shows.
  Fighter model = BuildFighter(world, parts, "PreviewModel", {100, -2.1f, 0}, 180, Color::Hex(0x8e6bd8),
                               Color::Hex(0xf3c6a0), Color::Hex(0x2b2b2b), kPreviewLayer);
  // Sway overwrites the root's rotation, so the figure's yaw of 180 is passed again here.
  model.root->AddComponent<Sway>(180.0f, 35.0f);
  demo.preview = std::make_shared<pc::RenderTexture>(256, 256);
  auto& previewObj = world.CreateObject("Preview Camera");
  // Filmed from the sun's side so that the face is lit.
  previewObj.transform().SetPosition({100, 0.75f, -1.9f});
  // The figure's root lies at y -2.1 and its head 2.62 above that, so the head is at 0.52, just
  // under the aim point. Turned by 180 degrees, the face looks toward the camera at negative z.
  previewObj.transform().LookAt({100, 0.55f, 0});
  demo.previewCamera = &previewObj.AddComponent<pc::Camera>();
  demo.previewCamera->SetCullingMask(1u << kPreviewLayer);
  demo.previewCamera->SetClearFlags(pc::Camera::ClearFlags::SolidColor);
  demo.previewCamera->SetBackgroundColor(Color::Hex(0xffd166));
  demo.previewCamera->SetFieldOfView(40);
  demo.previewCamera->SetDepth(-1);
  demo.previewCamera->SetTargetTexture(demo.preview);
  return demo;
}

}  // namespace demo
