/*
 * Registers one template per crowd look and builds a spectator whenever a template is run. The
 * meshes are made once, at registration, and the template functions hold on to them with the
 * animator controller and the Crowd dependencies, so a build creates objects but no geometry. It
 * lays down a tree of empty bones, hangs the coloured meshes on them and ends with the components
 * on the root.
 */
#include "game/presentation/crowd_member.h"

#include <array>

#include "platform/physics.h"
#include "platform/rendering.h"

namespace game {

namespace {

using pc::Color;
using pc::Vec3;

/// One spectator's colours and headwear.
struct Look {
  Color skin, hair, shirt, pants;
  enum class Top { Hair, Cap, Beanie, Bald } top;
};

// A row's index is the number in its template's path, so reordering rows changes which spectator a
// scene gets for a name.
const std::array<Look, kCrowdLooks> kLooks{{
    {Color::Hex(0xf1c27d), Color::Hex(0x3b2a1a), Color::Hex(0xe53935), Color::Hex(0x283593), Look::Top::Hair},
    {Color::Hex(0x8d5524), Color::Hex(0x111111), Color::Hex(0xfdd835), Color::Hex(0x37474f), Look::Top::Cap},
    {Color::Hex(0xffdbac), Color::Hex(0xd4a017), Color::Hex(0x43a047), Color::Hex(0x5d4037), Look::Top::Hair},
    {Color::Hex(0xc68642), Color::Hex(0x2b1b0e), Color::Hex(0x1e88e5), Color::Hex(0x212121), Look::Top::Beanie},
    {Color::Hex(0xe0ac69), Color::Hex(0x6d4c41), Color::Hex(0x8e24aa), Color::Hex(0x455a64), Look::Top::Bald},
    {Color::Hex(0x5c3a21), Color::Hex(0x0d0d0d), Color::Hex(0xfb8c00), Color::Hex(0x1a237e), Look::Top::Hair},
    {Color::Hex(0xf5d0b0), Color::Hex(0xb71c1c), Color::Hex(0x00acc1), Color::Hex(0x3e2723), Look::Top::Cap},
    {Color::Hex(0xa0522d), Color::Hex(0x4e342e), Color::Hex(0xffffff), Color::Hex(0xc62828), Look::Top::Beanie},
}};

/// The parts every spectator shares (instanced together by the renderer).
struct Parts {
  std::shared_ptr<pc::Mesh> torso = pc::Mesh::Capsule(0.36f, 1.25f, 8);
  std::shared_ptr<pc::Mesh> head = pc::Mesh::Sphere(0.3f, 10);
  // A little larger than the head's 0.3 so that it shows outside it. The beanie is this mesh too,
  // in another colour and scale.
  std::shared_ptr<pc::Mesh> hair = pc::Mesh::Sphere(0.32f, 8);
  // A flattened crown and a peak pushed 0.3 forward along +z. Both are white because the wearer's
  // colour goes to the MeshRenderer.
  std::shared_ptr<pc::Mesh> cap = pc::Mesh::Merge({
      {pc::Mesh::Sphere(0.32f, 8), pc::Mat4::TRS({0, 0, 0}, {}, {1, 0.55f, 1}), Color::White()},
      {pc::Mesh::Box({0.34f, 0.04f, 0.3f}), pc::Mat4::TRS({0, -0.02f, 0.3f}, {}, {1, 1, 1}), Color::White()},
  });
  std::shared_ptr<pc::Mesh> arm = pc::Mesh::Capsule(0.11f, 1.05f, 6);
  std::shared_ptr<pc::Mesh> leg = pc::Mesh::Capsule(0.16f, 1.3f, 6);
};

pc::SceneObject& Bone(pc::World& world, const char* name, pc::Transform& parent, Vec3 at) {
  pc::SceneObject& b = world.CreateObject(name, &parent);
  b.transform().SetLocalPosition(at);
  return b;
}

// The mesh gets its own object under the bone, so its offset and scale never reach the bone's
// other children: hair squashed to 0.7 leaves the head round.
void Part(pc::World& world, pc::Transform& bone, const std::shared_ptr<pc::Mesh>& mesh, Vec3 at, Color color,
          Vec3 scale = {1, 1, 1}) {
  pc::SceneObject& o = world.CreateObject("Mesh", &bone);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalScale(scale);
  o.AddComponent<pc::MeshRenderer>(mesh, color);
}

pc::SceneObject& BuildMember(pc::World& world, pc::Transform* parent, const Parts& parts, const Look& look,
                             const std::shared_ptr<const pc::AnimatorController>& controller, const Crowd::Deps& deps) {
  pc::SceneObject& root = world.CreateObject("CrowdMember", parent);
  root.SetTag("Crowd");
  pc::Transform& body = Bone(world, "Body", root.transform(), {}).transform();
  // Heights add up along the chain: the neck is at 1.3 + 1.12 = 2.42, the head's centre at 2.72
  // and its top at about 3.02.
  pc::Transform& torso = Bone(world, "Torso", body, {0, 1.3f, 0}).transform();
  pc::Transform& head = Bone(world, "Head", torso, {0, 1.12f, 0}).transform();
  pc::Transform& leftArm = Bone(world, "LeftArm", torso, {-0.45f, 0.92f, 0}).transform();
  pc::Transform& rightArm = Bone(world, "RightArm", torso, {0.45f, 0.92f, 0}).transform();
  // Legs hang from the body, not the torso, so a leaning torso leaves them standing. The leg mesh,
  // 1.3 long, is centred 0.65 below the hip at 1.3, which puts the sole at 0.
  pc::Transform& leftLeg = Bone(world, "LeftLeg", body, {-0.17f, 1.3f, 0}).transform();
  pc::Transform& rightLeg = Bone(world, "RightLeg", body, {0.17f, 1.3f, 0}).transform();

  Part(world, torso, parts.torso, {0, 0.5f, 0}, look.shirt);
  Part(world, head, parts.head, {0, 0.3f, 0}, look.skin);
  switch (look.top) {
    case Look::Top::Hair: Part(world, head, parts.hair, {0, 0.38f, -0.04f}, look.hair, {1, 0.7f, 1}); break;
    // Headwear borrows a clothing colour, the shirt's here and the trousers' for the beanie, so
    // look.hair counts only for Top::Hair.
    case Look::Top::Cap: Part(world, head, parts.cap, {0, 0.44f, 0}, look.shirt); break;
    case Look::Top::Beanie: Part(world, head, parts.hair, {0, 0.42f, 0}, look.pants, {1, 0.8f, 1}); break;
    case Look::Top::Bald: break;
  }
  for (pc::Transform* arm : {&leftArm, &rightArm}) Part(world, *arm, parts.arm, {0, -0.46f, 0}, look.skin);
  for (pc::Transform* leg : {&leftLeg, &rightLeg}) Part(world, *leg, parts.leg, {0, -0.65f, 0}, look.pants);
  // One blob under the whole spectator, from the torso.
  if (auto* r = torso.Child(0)->object().GetComponent<pc::MeshRenderer>()) {
    r->SetCastShadows(true);
    r->SetShadowRadius(0.5f);
  }

  // What a flying fighter runs into: the whole figure, standing.
  root.AddComponent<pc::CapsuleCollider>(
      pc::CapsuleCollider::Def{.radius = 0.55f, .height = 3.0f, .center = {0, 1.55f, 0}, .isTrigger = true});
  // The bones are there, so the animator finds them when it wakes. Only the
  // meshes below read them (the collider stands on the root), so a run that
  // draws nothing keeps the crowd's states and events and skips its poses.
  root.AddComponent<pc::Animator>(controller).SetCulling(pc::PoseCulling::WhenNothingDraws);
  root.AddComponent<Crowd>(deps);
  return root;
}

}  // namespace

std::string CrowdTemplatePath(int look) { return "Crowd/Member" + std::to_string(look); }

void RegisterCrowdTemplates(pc::Resources& resources, std::shared_ptr<const pc::AnimatorController> controller,
                            Crowd::Deps deps) {
  auto parts = std::make_shared<Parts>();
  // Captures are copies because the function runs after this one has returned; the copied `parts`
  // pointer keeps the shared meshes alive.
  for (int i = 0; i < kCrowdLooks; ++i)
    resources.RegisterTemplate(CrowdTemplatePath(i), [=](pc::World& world, pc::Transform* parent) -> pc::SceneObject& {
      return BuildMember(world, parent, *parts, kLooks[static_cast<size_t>(i)], controller, deps);
    });
}

}  // namespace game
