/*
 * Builds the table and its trophy, then scales, colours and moves them. The later calls rely on
 * the tree that Build lays out: the root carries the component and the position, TableMesh takes
 * the height scale, its first child Model holds the coloured parts, and the trophy hangs beside
 * TableMesh. The starting position is recorded once and is what the table returns to when the
 * trophy is put away.
 */
#include "game/presentation/table.h"

#include "game/presentation/haptic_manager.h"
#include "platform/rendering.h"
#include "platform/tween.h"

namespace game {

namespace {
constexpr float kTopHeight = 1.25f;   // floor to table top at scale 1
// The cup's base is 1.25 - 0.77 = 0.48 up in its mesh, so lowered it sits at 0.33. Its highest
// point is then about 1.105, just under the slab's underside at 1.13.
constexpr float kTrophyLoweredY = -0.15f;  // cup hidden inside the table
// The cup's base sits on the table top when it has risen.
constexpr float kCupBase = kTopHeight - Table::kTrophyRaisedY;
}  // namespace

Table::Table(pc::Transform& tableMesh, pc::SceneObject& trophy)
    : tableMesh_(tableMesh.object().GetRef()), trophy_(trophy.GetRef()) {}

pc::Transform* Table::tableMesh() const {
  pc::SceneObject* o = tableMesh_.Get();
  return o ? &o->transform() : nullptr;
}

Table& Table::Build(pc::World& world, pc::Vec3 position) {
  pc::SceneObject& root = world.CreateObject("Table");
  root.transform().SetPosition(position);
  // An empty node with its origin on the floor: scaling its height keeps the feet on the ground.
  pc::SceneObject& mesh = world.CreateObject("TableMesh", &root.transform());
  pc::SceneObject& model = world.CreateObject("Model", &mesh.transform());
  auto part = [&](const char* name, std::shared_ptr<pc::Mesh> m, pc::Vec3 at) {
    pc::SceneObject& o = world.CreateObject(name, &model.transform());
    o.transform().SetLocalPosition(at);
    auto& r = o.AddComponent<pc::MeshRenderer>();
    r.SetMesh(std::move(m));
    r.SetColor(pc::Color::Hex(0x8a5a32));
  };
  const pc::Vec3 top{1.1f, 0.12f, 1.6f};
  // Placed by its centre, 1.19, so the slab spans 1.13 to 1.25. The legs fill the 1.13 below it.
  part("Top", pc::Mesh::RoundedBox(top, 0.05f), {0, kTopHeight - top.y * 0.5f, 0});
  for (float x : {-0.45f, 0.45f})
    for (float z : {-0.68f, 0.68f}) part("Leg", pc::Mesh::Cylinder(0.07f, kTopHeight - top.y, 10), {x, (kTopHeight - top.y) * 0.5f, z});

  // A gold cup that rises out of the table top.
  pc::SceneObject& trophy = world.CreateObject("Trophy", &root.transform());
  // A child of the root, not of TableMesh, so a change of table height does not stretch the cup.
  trophy.transform().SetLocalPosition({0, kTrophyLoweredY, 0});
  auto& tr = trophy.AddComponent<pc::MeshRenderer>();
  const pc::Color gold = pc::Color::Hex(0xf2c230);
  tr.SetMesh(pc::Mesh::Merge({
      {pc::Mesh::Cylinder(0.22f, 0.1f, 16), pc::Mat4::TRS({0, kCupBase + 0.05f, 0}, {}, {1, 1, 1}), pc::Color::Hex(0x3a2a1c)},
      {pc::Mesh::Cylinder(0.05f, 0.3f, 10), pc::Mat4::TRS({0, kCupBase + 0.25f, 0}, {}, {1, 1, 1}), gold},
      {pc::Mesh::Sphere(0.25f, 16), pc::Mat4::TRS({0, kCupBase + 0.55f, 0}, {}, {1, 0.9f, 1}), gold},
      {pc::Mesh::Cylinder(0.26f, 0.06f, 16), pc::Mat4::TRS({0, kCupBase + 0.72f, 0}, {}, {1, 1, 1}), gold},
      {pc::Mesh::Capsule(0.04f, 0.34f, 8), pc::Mat4::TRS({-0.3f, kCupBase + 0.58f, 0}, pc::Quat::Euler(0, 0, 20), {1, 1, 1}), gold},
      {pc::Mesh::Capsule(0.04f, 0.34f, 8), pc::Mat4::TRS({0.3f, kCupBase + 0.58f, 0}, pc::Quat::Euler(0, 0, -20), {1, 1, 1}), gold},
  }));
  trophy.SetActive(false);
  return root.AddComponent<Table>(mesh.transform(), trophy);
}

void Table::Start() {
  // EnableTrophy may have called this already and moved the table to x 0.9; recording again would
  // make that the starting spot.
  if (!started_) initiPosition_ = transform().Position();
  started_ = true;
}

void Table::SetColor(pc::Color color) {
  pc::Transform* mesh = tableMesh();
  if (!mesh || mesh->ChildCount() == 0) return;
  for (pc::Transform* part : mesh->Child(0)->Children())
    if (auto* r = part->object().GetComponent<pc::MeshRenderer>()) r->GetMaterial().SetColor(color);
}

// Despite its name this sets a scale: 0.8 brings the top to 1.25 * 0.8 = 1.0.
void Table::SetTablePosition(float posY) {
  pc::Transform* mesh = tableMesh();
  if (!mesh) return;
  pc::Vec3 s = mesh->LocalScale();
  mesh->SetLocalScale({s.x, posY, s.z});
}

void Table::EnableTrophy(bool enable) {
  if (!started_) Start();
  pc::SceneObject* cup = trophy_.Get();
  if (enable) {
    transform().SetPosition({0.9f, initiPosition_.y, initiPosition_.z});
    if (cup) {
      cup->SetActive(true);
      pc::TweenLocalMoveY(cup->transform(), kTrophyRaisedY, 0.3f).OnComplete([] { HapticManager::HaptickHeavy(); });
    }
  } else {
    transform().SetPosition(initiPosition_);
    if (cup) {
      // A rise still under way would go on moving the cup and overwrite the lowered height set
      // next.
      pc::KillTweens(&cup->transform());
      cup->transform().SetLocalPosition({0, kTrophyLoweredY, 0});
      cup->SetActive(false);
    }
  }
}

}  // namespace game
