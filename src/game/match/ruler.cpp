/*
 * Builds a striped board on a post and writes distances on it in block letters made of small
 * boxes. Each RulerLabel turns its text into one merged mesh, rebuilt whenever the text is set,
 * and Ruler owns four of them under one root. Build leaves everything hidden; SetMeter fills in
 * and shows the labels, and ResetRuler hides labels and board again. SetMeter does not activate
 * the board itself, so its caller must, as GameManager::ShowRuler does.
 */
#include "game/match/ruler.h"

#include <array>
#include <cctype>

#include "game/shared/number_format.h"
#include "platform/rendering.h"

namespace game {

namespace {

// 3x5 block glyphs, top row first; '#' is a filled cell.
const char* Glyph(char c) {
  // The cast keeps toupper defined for negative chars. Every string, the blank default included,
  // has 15 cells, so Rebuild can index it without a length check.
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case '0': return "####.##.##.####";
    case '1': return ".#.##..#..#.###";
    case '2': return "###..#####..###";
    case '3': return "###..####..####";
    case '4': return "#.##.####..#..#";
    case '5': return "####..###..####";
    case '6': return "####..####.####";
    case '7': return "###..#..#..#..#";
    case '8': return "####.#####.####";
    case '9': return "####.####..####";
    case 'A': return "###.#####.##.##";
    case 'B': return "##.#.###.#.###.";
    case 'D': return "##.#.##.##.###.";
    case 'E': return "####..####..###";
    case 'F': return "####..####..#..";
    case 'M': return "#.####.##.##.##";
    case 'N': return "###.##.##.##.##";
    case 'S': return "####..###..####";
    case 'T': return "###.#..#..#..#.";
    case '!': return ".#..#..#.....#.";
    default: return "...............";
  }
}

}  // namespace

RulerLabel::RulerLabel(pc::World& world, pc::Transform& parent, std::string name, pc::Vec3 localPosition,
                       float letterHeight, pc::Color color, std::string text)
    : letterHeight_(letterHeight), color_(color) {
  pc::SceneObject& o = world.CreateObject(std::move(name), &parent);
  o.transform().SetLocalPosition(localPosition);
  o.AddComponent<pc::MeshRenderer>();
  // Rebuild does nothing without object_ and uses the MeshRenderer unchecked, so both must be in
  // place before SetText.
  object_ = o.GetRef();
  SetText(std::move(text));
  o.SetActive(false);
}

void RulerLabel::SetText(std::string text) {
  text_ = std::move(text);
  Rebuild();
}

// Reports the label's own switch, which can be on while the board above it is hidden.
bool RulerLabel::active() const {
  pc::SceneObject* o = object_.Get();
  return o && o->ActiveSelf();
}

void RulerLabel::SetActive(bool active) {
  if (pc::SceneObject* o = object_.Get()) o->SetActive(active);
}

void RulerLabel::Rebuild() {
  pc::SceneObject* o = object_.Get();
  // A default-constructed label has no object; setting its text only stores it.
  if (!o) return;
  // One unit cube shared by all labels; each cell scales and places it through its own matrix.
  static const std::shared_ptr<const pc::Mesh> cell = pc::Mesh::Box({1, 1, 1});
  // A letter is five cells high and three wide, with one empty cell after it. For "000" at height
  // 0.5 a cell is 0.1, the advance 0.4 and the width 3 * 0.4 - 0.1 = 1.1, the last gap being
  // dropped.
  const float px = letterHeight_ / 5.0f;
  const float advance = 4 * px;
  const float width = advance * static_cast<float>(text_.size()) - px;
  std::vector<pc::Mesh::Part> parts;
  for (size_t i = 0; i < text_.size(); ++i) {
    const char* g = Glyph(text_[i]);
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (g[row * 3 + col] == '#') {
          // Centred on the label's origin, read from the camera's side (-z).
          float x = -width * 0.5f + advance * static_cast<float>(i) + (static_cast<float>(col) + 0.5f) * px;
          // Row 2 lies on the origin: with cells of 0.1 the rows run from 0.2 down to -0.2.
          float y = (2.0f - static_cast<float>(row)) * px;
          // At 0.92 of its size each box leaves a thin seam to its neighbours.
          parts.push_back({cell, pc::Mat4::TRS({x, y, 0}, {}, {px * 0.92f, px * 0.92f, px * 0.6f}), color_});
        }
  }
  o->GetComponent<pc::MeshRenderer>()->SetMesh(pc::Mesh::Merge(parts));
}

Ruler& Ruler::Build(pc::World& world) {
  pc::SceneObject& root = world.CreateObject("Ruler");
  // A yellow board with black stripes, on a short post that stands on the
  // floor: the camera turns to the ruler's foot, so a low board stays clear
  // of the HUD at the top of the screen.
  auto& board = root.AddComponent<pc::MeshRenderer>();
  std::vector<pc::Mesh::Part> parts{
      {pc::Mesh::Box({0.12f, 1.2f, 0.12f}), pc::Mat4::TRS({0, 0.6f, 0.12f}, {}, {1, 1, 1}), pc::Color::Hex(0x6b4a2b)},
      {pc::Mesh::RoundedBox({2.6f, 1.5f, 0.1f}, 0.06f), pc::Mat4::TRS({0, 1.4f, 0}, {}, {1, 1, 1}), pc::Color::Hex(0xffd23a)}};
  // Nine stripes 0.3 apart, from -1.2 to 1.2, long on even and short on odd steps. The board's
  // front face is at z -0.05, and the stripes stand on it, reaching to -0.07.
  for (int i = 0; i < 9; ++i)
    parts.push_back({pc::Mesh::Box({0.05f, i % 2 ? 0.2f : 0.35f, 0.02f}),
                     pc::Mat4::TRS({-1.2f + 0.3f * static_cast<float>(i), 0.75f, -0.06f}, {}, {1, 1, 1}), pc::Color::Black()});
  board.SetMesh(pc::Mesh::Merge(parts));
  auto& ruler = root.AddComponent<Ruler>();
  const pc::Color ink = pc::Color::Hex(0x1b1b1b), red = pc::Color::Hex(0xd8262f);
  // The labels are centred at z -0.08, in front of the board's face; the tallest letters are 0.06
  // deep and so just reach back to it.
  ruler.meterTxt = RulerLabel(world, root.transform(), "MeterTxt", {-0.25f, 1.65f, -0.08f}, 0.5f, ink, "000");
  ruler.unitTxt = RulerLabel(world, root.transform(), "UnitTxt", {0.85f, 1.55f, -0.08f}, 0.25f, ink, "FT");
  ruler.bestTxt = RulerLabel(world, root.transform(), "BestTxt", {-0.55f, 1.05f, -0.08f}, 0.22f, red, "BEST");
  ruler.bestDistTxt = RulerLabel(world, root.transform(), "BestDistTxt", {0.45f, 1.05f, -0.08f}, 0.22f, red, "000");
  ruler.ResetRuler();
  return ruler;
}

// bestDist must already include this throw, as it does when ShowMeasurement calls. A distance of 7
// reads 007.
void Ruler::SetMeter(int32_t meter, bool /*best*/, int32_t bestDist) {
  // The best label shows every time; a new best is told by the numbers alone.
  bestTxt.SetActive(true);
  unitTxt.SetActive(true);
  meterTxt.SetActive(true);
  bestDistTxt.SetActive(true);
  bestDistTxt.SetText(FormatNumber(bestDist, "000"));
  meterTxt.SetText(FormatPattern("{0}", {FormatNumber(meter, "000")}));
}

void Ruler::ResetRuler() {
  meterTxt.SetActive(false);
  bestTxt.SetActive(false);
  unitTxt.SetActive(false);
  bestDistTxt.SetActive(false);
  gameObject().SetActive(false);
}

}  // namespace game
