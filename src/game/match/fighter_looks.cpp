/*
 * Gives a fighter's skeleton its visible body, built from simple coloured shapes. DressFighter
 * goes through the bones by name, collects a list of parts for each in that bone's own space, and
 * AddVisual merges the list into one mesh on the bone, so the look follows whatever moves the
 * skeleton. Body sizes come from the humanoid proportions and the character file, while the head
 * is laid out by HeadParts in multiples of its radius. The skeleton must already hold all the
 * named bones.
 */
#include "game/match/fighter_looks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/rendering.h"

namespace game {

namespace {

using Part = pc::Mesh::Part;

// --- Mesh parts ---

const std::shared_ptr<const pc::Mesh>& UnitSphere() {
  // Built on first use and shared by later parts. The radius of 0.5 makes the diameter 1, so a
  // part's scale is directly its size.
  static const std::shared_ptr<const pc::Mesh> m = pc::Mesh::Sphere(0.5f, 18);
  return m;
}
const std::shared_ptr<const pc::Mesh>& UnitBox() {
  // The 0.18 rounding is scaled along with the box, so on a thin block the corners flatten in the
  // thin direction.
  static const std::shared_ptr<const pc::Mesh> m = pc::Mesh::RoundedBox({1, 1, 1}, 0.18f, 3);
  return m;
}
const std::shared_ptr<const pc::Mesh>& UnitCylinder() {
  static const std::shared_ptr<const pc::Mesh> m = pc::Mesh::Cylinder(0.5f, 1, 18);
  return m;
}

/// A sphere of diameters `size` centred at `at`, turned by `euler`.
Part Ellipsoid(pc::Vec3 at, pc::Vec3 size, pc::Color c, pc::Vec3 euler = {}) {
  return {UnitSphere(), pc::Mat4::TRS(at, pc::Quat::Euler(euler), size), c};
}
Part Block(pc::Vec3 at, pc::Vec3 size, pc::Color c, pc::Vec3 euler = {}) {
  return {UnitBox(), pc::Mat4::TRS(at, pc::Quat::Euler(euler), size), c};
}
Part Disc(pc::Vec3 at, float radius, float height, pc::Color c, pc::Vec3 euler = {}) {
  return {UnitCylinder(), pc::Mat4::TRS(at, pc::Quat::Euler(euler), {2 * radius, height, 2 * radius}), c};
}
/// A capsule from `at` hanging `length` down the bone (limbs point along -y).
Part Limb(float length, float radius, pc::Color c) {
  // The capsule is never shorter than its diameter, whatever the bone length. Its centre stays at
  // half the bone, so a very short limb sticks out equally at both ends.
  return {pc::Mesh::Capsule(radius, std::max(length, 2 * radius), 12),
          pc::Mat4::TRS({0, -length * 0.5f, 0}, {}, {1, 1, 1}), c};
}

/// The bone's own look, one merged mesh on the bone itself (fewer objects:
/// every frame walks them).
void AddVisual(pc::Transform& bone, const std::vector<Part>& parts) {
  auto& r = bone.object().AddComponent<pc::MeshRenderer>();
  r.SetMesh(pc::Mesh::Merge(parts));
  // The colours are carried by the merged parts; white here leaves them untinted.
  r.SetColor(pc::Color::White());
}

pc::Color Shade(pc::Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

bool Has(const CharacterTemplate& t, std::string_view kind) {
  return std::any_of(t.accessories.begin(), t.accessories.end(), [&](const auto& a) { return a.kind == kind; });
}
// With repeated kinds the first entry gives the colour. White is the fallback for an absent kind,
// but the callers here test Has first.
pc::Color ColorOf(const CharacterTemplate& t, std::string_view kind) {
  for (const auto& a : t.accessories)
    if (a.kind == kind) return a.color;
  return pc::Color::White();
}

// --- The head: face on the front, where the other fighter's hand arrives ---

std::vector<Part> HeadParts(const CharacterTemplate& t, float r) {
  // The face looks along +z and heights are counted from cy, so everything scales with r. Parts
  // are meant to overlap: small offsets decide which surface shows.
  const pc::Color skin = t.colors.skin, hair = t.colors.hair;
  const pc::Color dark = pc::Color::Hex(0x1d1a1a);
  const float cy = 1.1f * r;  // centre of the head capsule above the bone
  std::vector<Part> p;
  p.push_back({pc::Mesh::Capsule(r, 2.3f * r, 18), pc::Mat4::TRS({0, cy, 0}, {}, {1, 1, 1}), skin});
  // Ears, eyes, brows, nose, mouth, cheeks.
  for (float s : {-1.0f, 1.0f}) {
    p.push_back(Ellipsoid({s * 0.98f * r, cy, -0.05f * r}, pc::Vec3{0.2f, 0.38f, 0.3f} * r, Shade(skin, 0.92f)));
    p.push_back(Ellipsoid({s * 0.36f * r, cy + 0.3f * r, 0.86f * r}, pc::Vec3{0.36f, 0.42f, 0.22f} * r, pc::Color::White()));
    // The pupil must stand proud of the white: the white ends at 0.86 + 0.11 = 0.97 r, the pupil
    // at 0.96 + 0.05 = 1.01 r.
    p.push_back(Ellipsoid({s * 0.34f * r, cy + 0.28f * r, 0.96f * r}, pc::Vec3{0.17f, 0.2f, 0.1f} * r, dark));
    p.push_back(Block({s * 0.38f * r, cy + 0.62f * r, 0.86f * r}, pc::Vec3{0.42f, 0.09f, 0.1f} * r, Shade(hair, 0.8f),
                      {0, 0, s * -8.0f}));
    p.push_back(Ellipsoid({s * 0.55f * r, cy - 0.12f * r, 0.78f * r}, pc::Vec3{0.3f, 0.18f, 0.08f} * r,
                          pc::Color::Lerp(skin, pc::Color::Hex(0xff7a7a), 0.45f)));
  }
  p.push_back(Ellipsoid({0, cy + 0.02f * r, 1.0f * r}, pc::Vec3{0.26f, 0.34f, 0.3f} * r, Shade(skin, 0.9f)));
  p.push_back(Block({0, cy - 0.42f * r, 0.9f * r}, pc::Vec3{0.5f, 0.1f, 0.12f} * r, pc::Color::Hex(0x8a2230)));

  // Hair.
  const std::string& h = t.hair;
  // This cap of hair is the whole of "short" and the base that "long", "bun" and "pigtails" add
  // to. Its top lies at 0.75 + 0.65 = 1.4 r above cy.
  if (h != "bald" && h != "mohawk")
    p.push_back(Ellipsoid({0, cy + 0.75f * r, -0.1f * r}, pc::Vec3{2.1f, 1.3f, 2.1f} * r, hair));
  if (h == "long") p.push_back(Block({0, cy - 0.1f * r, -0.72f * r}, pc::Vec3{1.9f, 1.9f, 0.5f} * r, hair));
  if (h == "bun") p.push_back(Ellipsoid({0, cy + 1.45f * r, -0.45f * r}, pc::Vec3{0.9f, 0.8f, 0.9f} * r, hair));
  if (h == "pigtails")
    for (float s : {-1.0f, 1.0f})
      p.push_back(Ellipsoid({s * 1.15f * r, cy + 0.35f * r, -0.35f * r}, pc::Vec3{0.6f, 0.9f, 0.6f} * r, hair));
  // Spans 0.9 to 1.6 r above cy; the bare skull ends at 1.15 r, so the lower part is sunk into it
  // and leaves no gap.
  if (h == "mohawk") p.push_back(Block({0, cy + 1.25f * r, -0.1f * r}, pc::Vec3{0.28f, 0.7f, 1.9f} * r, hair));

  // Headwear and face accessories.
  auto color = [&](std::string_view k) { return ColorOf(t, k); };
  // The tests are independent, so several listed items are all drawn, and hair stays underneath.
  // The cap is therefore slightly larger than the hair: its top is at 0.9 + 0.6 = 1.5 r against
  // 1.4 r, its half width 1.075 r against 1.05 r.
  if (Has(t, "cap")) {
    p.push_back(Ellipsoid({0, cy + 0.9f * r, 0}, pc::Vec3{2.15f, 1.2f, 2.15f} * r, color("cap")));
    p.push_back(Block({0, cy + 0.78f * r, 0.95f * r}, pc::Vec3{1.4f, 0.1f, 0.9f} * r, Shade(color("cap"), 0.85f)));
  }
  if (Has(t, "hardhat")) {
    p.push_back(Ellipsoid({0, cy + 0.95f * r, 0}, pc::Vec3{2.3f, 1.35f, 2.3f} * r, color("hardhat")));
    p.push_back(Disc({0, cy + 0.85f * r, 0.1f * r}, 1.35f * r, 0.1f * r, Shade(color("hardhat"), 0.9f)));
  }
  if (Has(t, "beanie")) {
    p.push_back(Ellipsoid({0, cy + 0.95f * r, 0}, pc::Vec3{2.2f, 1.4f, 2.2f} * r, color("beanie")));
    p.push_back(Disc({0, cy + 0.55f * r, 0}, 1.08f * r, 0.3f * r, Shade(color("beanie"), 0.8f)));
    p.push_back(Ellipsoid({0, cy + 1.75f * r, 0}, pc::Vec3{0.5f, 0.5f, 0.5f} * r, pc::Color::White()));
  }
  if (Has(t, "hornhelmet")) {
    p.push_back(Ellipsoid({0, cy + 0.85f * r, 0}, pc::Vec3{2.25f, 1.45f, 2.25f} * r, color("hornhelmet")));
    p.push_back(Disc({0, cy + 0.45f * r, 0}, 1.1f * r, 0.2f * r, Shade(color("hornhelmet"), 0.75f)));
    // The sign of s flips the tilt as well as the position, so both horns lean outward.
    for (float s : {-1.0f, 1.0f})
      p.push_back({pc::Mesh::Capsule(0.14f * r, 1.1f * r, 10),
                   pc::Mat4::TRS({s * 1.05f * r, cy + 1.25f * r, 0}, pc::Quat::Euler(0, 0, s * -40.0f), {1, 1, 1}),
                   pc::Color::Hex(0xf3ead2)});
  }
  if (Has(t, "chefhat")) {
    // The band reaches 2.05 r above cy and the puff starts at 1.65 r, so the two overlap.
    p.push_back(Disc({0, cy + 1.5f * r, 0}, 0.9f * r, 1.1f * r, color("chefhat")));
    p.push_back(Ellipsoid({0, cy + 2.2f * r, 0}, pc::Vec3{2.1f, 1.1f, 2.1f} * r, color("chefhat")));
  }
  if (Has(t, "tiara")) {
    p.push_back(Block({0, cy + 1.05f * r, 0.45f * r}, pc::Vec3{1.2f, 0.12f, 0.12f} * r, color("tiara")));
    // The middle jewel is raised by 0.1 r; the exact comparison with 0 works because x comes
    // straight from the literals.
    for (float x : {-0.35f, 0.0f, 0.35f})
      p.push_back(Ellipsoid({x * r, cy + 1.22f * r + (x == 0 ? 0.1f * r : 0), 0.45f * r}, pc::Vec3{0.18f, 0.28f, 0.12f} * r,
                            color("tiara")));
  }
  if (Has(t, "headband")) p.push_back(Disc({0, cy + 0.62f * r, 0}, 1.04f * r, 0.24f * r, color("headband")));
  if (Has(t, "earrings"))
    for (float s : {-1.0f, 1.0f})
      p.push_back(Ellipsoid({s * 1.0f * r, cy - 0.35f * r, 0}, pc::Vec3{0.16f, 0.16f, 0.16f} * r, color("earrings")));
  if (Has(t, "beard")) {
    p.push_back(Ellipsoid({0, cy - 0.55f * r, 0.5f * r}, pc::Vec3{1.75f, 1.2f, 1.1f} * r, color("beard")));
    p.push_back(Block({0, cy - 0.2f * r, 0.98f * r}, pc::Vec3{0.7f, 0.14f, 0.14f} * r, color("beard")));
  }
  if (Has(t, "moustache"))
    for (float s : {-1.0f, 1.0f})
      p.push_back(Ellipsoid({s * 0.22f * r, cy - 0.22f * r, 1.02f * r}, pc::Vec3{0.5f, 0.16f, 0.14f} * r, color("moustache"),
                            {0, 0, s * 12.0f}));
  // Three dots per cheek step outward and down: x is 0.45, 0.57, 0.69 r and y is 0.02, -0.03,
  // -0.08 r from cy.
  if (Has(t, "freckles"))
    for (float s : {-1.0f, 1.0f})
      for (int i = 0; i < 3; ++i)
        p.push_back(Ellipsoid({s * (0.45f + 0.12f * i) * r, cy + (0.02f - 0.05f * i) * r, 0.86f * r},
                              pc::Vec3{0.07f, 0.07f, 0.04f} * r, color("freckles")));
  if (Has(t, "sunglasses")) {
    for (float s : {-1.0f, 1.0f})
      p.push_back(Block({s * 0.36f * r, cy + 0.28f * r, 1.0f * r}, pc::Vec3{0.55f, 0.32f, 0.08f} * r, color("sunglasses")));
    p.push_back(Block({0, cy + 0.36f * r, 1.0f * r}, pc::Vec3{1.5f, 0.08f, 0.08f} * r, color("sunglasses")));
  }
  if (Has(t, "glasses")) {
    for (float s : {-1.0f, 1.0f}) {
      // A disc's axis is y, so 90 degrees about x turns its flat side to the front. The lens is
      // 0.02 r further forward and 0.06 r smaller in radius than the frame, which leaves the frame
      // visible as a rim.
      p.push_back(Disc({s * 0.36f * r, cy + 0.28f * r, 1.0f * r}, 0.26f * r, 0.05f * r, color("glasses"), {90, 0, 0}));
      p.push_back(Disc({s * 0.36f * r, cy + 0.28f * r, 1.02f * r}, 0.2f * r, 0.05f * r, pc::Color::Hex(0xdff4ff), {90, 0, 0}));
    }
    p.push_back(Block({0, cy + 0.32f * r, 1.0f * r}, pc::Vec3{0.3f, 0.06f, 0.06f} * r, color("glasses")));
  }
  return p;
}

}  // namespace

// The result of each Find is dereferenced at once, so a skeleton lacking one of these bones must
// not be passed in. Each call adds new renderers: dress a skeleton once.
void DressFighter(pc::Skeleton& bones, const CharacterTemplate& t, const pc::HumanoidProportions& p, float k) {
  const auto& c = t.colors;
  const float r = p.limbRadius, s = p.spineLength, belly = t.proportions.belly;
  AddVisual(*bones.Find("Hips"), {Block({0, 0.02f * k, 0}, {p.hipWidth + 2.8f * r, 0.26f * k, 0.24f * k * belly}, c.pants)});
  // One soft shadow under the whole fighter, from the hips: it follows a thrown body across the floor.
  if (auto* hips = bones.Find("Hips")->object().GetComponent<pc::MeshRenderer>()) {
    hips->SetCastShadows(true);
    hips->SetShadowRadius(0.55f * k);
  }
  AddVisual(*bones.Find("Spine"),
            {Block({0, 0.15f * s, 0}, {p.shoulderWidth * 0.85f, 0.42f * s, 0.26f * k * belly}, c.shirt),
             Ellipsoid({0, 0.1f * s, 0.06f * k * belly}, pc::Vec3{p.shoulderWidth * 0.8f, 0.45f * s, 0.3f * k * belly}, c.shirt)});
  // The square root lets the chest follow the belly less strongly: at belly 2 the spine block
  // doubles in depth from 0.26 k to 0.52 k, while the chest goes from 0.25 k to about 0.35 k.
  std::vector<Part> chest{Block({0, 0.2f * s, 0}, {p.shoulderWidth * 1.02f, 0.5f * s, 0.25f * k * std::sqrt(belly)}, c.shirt)};
  if (Has(t, "dogtags")) chest.push_back(Block({0, 0.2f * s, 0.14f * k}, {0.06f * k, 0.09f * k, 0.02f * k}, ColorOf(t, "dogtags")));
  AddVisual(*bones.Find("Chest"), chest);
  // At 1.6 times the neck's length the cylinder runs from -0.3 to 1.3 of it, reaching past both
  // ends so that the joints stay covered.
  std::vector<Part> neck{Disc({0, 0.5f * p.neckLength, 0}, 0.55f * p.headRadius, p.neckLength * 1.6f, c.skin)};
  if (Has(t, "pearls"))
    for (int i = 0; i < 10; ++i) {
      // Ten steps of 0.628 radians make 6.28, about one full turn, so the beads close into a ring.
      // Their centres lie at 0.6 of the head radius, just outside the neck's 0.55.
      float a = i * 0.628f;
      neck.push_back(Ellipsoid({std::sin(a) * 0.6f * p.headRadius, 0, std::cos(a) * 0.6f * p.headRadius},
                               pc::Vec3{0.07f, 0.07f, 0.07f} * k, ColorOf(t, "pearls")));
    }
  if (Has(t, "neckerchief")) neck.push_back(Disc({0, 0.2f * p.neckLength, 0}, 0.62f * p.headRadius, 0.5f * p.neckLength, ColorOf(t, "neckerchief")));
  AddVisual(*bones.Find("Neck"), neck);
  AddVisual(*bones.Find("Head"), HeadParts(t, p.headRadius));
  const pc::Color handColor = Has(t, "gloves") ? ColorOf(t, "gloves") : c.skin;
  // Gloves enlarge the hand about its centre, so it grows both ways: the far end moves from 0.95
  // to 1.125 hand lengths below the bone and the near end rises over the wrist.
  const float handSize = Has(t, "gloves") ? 1.35f : 1.0f;
  // Bone names are the side followed by the part, such as "LeftUpperArm"; both sides get identical
  // parts because none is offset sideways.
  for (const char* side : {"Left", "Right"}) {
    std::string L = side;
    AddVisual(*bones.Find(L + "UpperArm"), {Limb(p.upperArmLength, 1.15f * r, c.shirt)});
    AddVisual(*bones.Find(L + "LowerArm"), {Limb(p.lowerArmLength, 0.92f * r, c.skin)});
    AddVisual(*bones.Find(L + "Hand"),
              {Ellipsoid({0, -0.45f * p.handLength, 0}, pc::Vec3{1.0f * r, p.handLength, 1.9f * r} * handSize, handColor)});
    AddVisual(*bones.Find(L + "UpperLeg"), {Limb(p.upperLegLength, 1.55f * r, c.pants)});
    AddVisual(*bones.Find(L + "LowerLeg"), {Limb(p.lowerLegLength, 1.3f * r, c.pants)});
    // The shoe reaches from a quarter of the foot's length behind the bone to 0.85 in front of it,
    // and down to 0.08 k below it.
    AddVisual(*bones.Find(L + "Foot"),
              {Block({0, -0.035f * k, 0.3f * p.footLength}, {2.3f * r, 0.09f * k, p.footLength * 1.1f}, c.shoes)});
  }
}

}  // namespace game
