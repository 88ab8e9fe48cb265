/*
 * Turns the JSON text of a scene into a SceneDesc, a slice at a time. The first Step runs Scan,
 * which finds the byte range of each element of "objects" without parsing it and reads "render" at
 * once. Steps then hand the elements in file order to ParseElement, where ReadObject checks the
 * fields, builds the meshes and expands repeats into separate objects. File order matters, since a
 * parent is looked up among the names read so far. Errors travel as a DataError up to Step, which
 * keeps the message and ends the parse.
 */
#include "engine/scenes/scene_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>

#include "platform/storage.h"

namespace pc::scenes {

int64_t ParseFrames(size_t bytes, size_t bytesPerFrame) {
  // Rounds up, and guards against dividing by zero: 10 bytes at 4 per frame give (10 + 3) / 4 = 3
  // frames, and 0 bytes still give 1.
  const size_t per = std::max<size_t>(1, bytesPerFrame);
  return std::max<int64_t>(1, static_cast<int64_t>((bytes + per - 1) / per));
}

namespace {

// --- Finding where values begin and end, without parsing them ---

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

size_t SkipSpace(std::string_view t, size_t i) {
  while (i < t.size() && IsSpace(t[i])) ++i;
  // Equals t.size() when only blanks are left, so callers compare with the size before reading
  // t[i], unless they know a closing bracket follows.
  return i;
}

/// End of the string starting at the quote at `i` (one past its closing
/// quote), or npos when it never closes.
size_t StringEnd(std::string_view t, size_t i) {
  for (++i; i < t.size(); ++i) {
    // The character after a backslash is skipped unseen, so an escaped quote does not end the
    // string. A backslash at the very end runs past the text and gives npos.
    if (t[i] == '\\') ++i;
    else if (t[i] == '"') return i + 1;
  }
  return std::string_view::npos;
}

/// End of the JSON value starting at `i` (one past it), or npos when the
/// brackets never balance. Brackets inside strings do not count; what lies
/// between them is the parser's to judge later.
size_t ValueEnd(std::string_view t, size_t i) {
  if (i >= t.size()) return std::string_view::npos;
  if (t[i] == '"') return StringEnd(t, i);
  if (t[i] == '{' || t[i] == '[') {
    // Brackets still open, innermost last. A stack rather than a counter, so that "[}" is refused.
    std::vector<char> open;
    for (; i < t.size(); ++i) {
      const char c = t[i];
      if (c == '"') {
        i = StringEnd(t, i);
        if (i == std::string_view::npos) return i;
        // StringEnd points one past the closing quote and the loop adds one again; without this
        // step the character after the string, perhaps a bracket, would be missed.
        --i;
      } else if (c == '{' || c == '[') {
        open.push_back(c);
      } else if (c == '}' || c == ']') {
        if (open.empty() || open.back() != (c == '}' ? '{' : '[')) return std::string_view::npos;
        open.pop_back();
        if (open.empty()) return i + 1;
      }
    }
    return std::string_view::npos;
  }
  // A number, true, false or null: up to the next separator.
  while (i < t.size() && !IsSpace(t[i]) && t[i] != ',' && t[i] != '}' && t[i] != ']') ++i;
  // When the text starts at a separator this is the `i` passed in. Scan takes such an empty range
  // for a missing value.
  return i;
}

// --- Reading one object ---

constexpr float kMaxPlacement = 1e5f;
// Limits sizes, scales and the step of a repeat.
constexpr float kMaxSize = 1e4f;

// Makes a misspelt key an error instead of a setting silently left at its default. As elsewhere in
// these readers, Fail is relied on not to return.
void OnlyKeys(const DataNode& n, std::initializer_list<std::string_view> allowed) {
  for (const std::string& key : n.Keys())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) n.Fail("unknown key \"" + key + "\"");
}

float Positive(const DataNode& n, float max = kMaxSize) {
  const float v = n.Float();
  // Written as a negated range so that NaN, for which both comparisons are false, is refused too.
  if (!(v > 0 && v <= max)) n.Fail("must be above 0 and at most " + std::to_string(static_cast<int>(max)));
  return v;
}

float Within(const DataNode& n, float lo, float hi) {
  const float v = n.Float();
  // NaN fails here as well, for the same reason as in Positive.
  if (!(v >= lo && v <= hi)) n.Fail("must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return v;
}

int IntWithin(const DataNode& n, int lo, int hi) {
  const int v = n.Int();
  if (v < lo || v > hi) n.Fail("must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return v;
}

Vec3 Size3(const DataNode& n) {
  const Vec3 v = n.AsVec3(kMaxSize);
  if (!(v.x > 0 && v.y > 0 && v.z > 0)) n.Fail("every side must be above 0");
  return v;
}

Vec3 Scale3(const DataNode& n) {
  const Vec3 v = n.AsVec3(kMaxSize);
  // Negative factors pass, so an object can be mirrored; only 0 is refused.
  if (v.x == 0 || v.y == 0 || v.z == 0) n.Fail("a scale of 0 flattens the object away");
  return v;
}

// The limits apply to a number from the file; `fallback` is used as given.
int Segments(const DataNode& n, int fallback) { return n.Has("segments") ? IntWithin(n["segments"], 3, 64) : fallback; }

Mesh::Part ReadPart(const DataNode& n) {
  // The list is the union of the keys of all shapes, so a key that belongs to another shape is
  // accepted and left unread.
  OnlyKeys(n, {"shape", "size", "radius", "height", "segments", "subdivisions", "at", "rot", "scale", "color"});
  const std::string shape = n["shape"].String();
  std::shared_ptr<Mesh> mesh;
  if (shape == "box") {
    mesh = Mesh::Box(Size3(n["size"]));
  } else if (shape == "roundedBox") {
    mesh = Mesh::RoundedBox(Size3(n["size"]), Positive(n["radius"]), Segments(n, 3));
  } else if (shape == "sphere") {
    mesh = Mesh::Sphere(Positive(n["radius"]), Segments(n, 12));
  } else if (shape == "capsule") {
    mesh = Mesh::Capsule(Positive(n["radius"]), Positive(n["height"]), Segments(n, 10));
  } else if (shape == "cylinder") {
    mesh = Mesh::Cylinder(Positive(n["radius"]), Positive(n["height"]), Segments(n, 12));
  } else if (shape == "cone") {
    mesh = Mesh::Cone(Positive(n["radius"]), Positive(n["height"]), Segments(n, 12));
  } else if (shape == "plane") {
    const DataNode size = n["size"];
    if (size.Size() != 2) size.Fail("expected two numbers: width and depth");
    const int sub = n.Has("subdivisions") ? IntWithin(n["subdivisions"], 1, 64) : 1;
    mesh = Mesh::Plane(Positive(size[0]), Positive(size[1]), sub);
  } else {
    n["shape"].Fail("unknown shape \"" + shape + "\" (box, roundedBox, sphere, capsule, cylinder, cone, plane)");
  }
  const Vec3 at = n.Has("at") ? n["at"].AsVec3(kMaxPlacement) : Vec3{};
  const Vec3 rot = n.Has("rot") ? n["rot"].AsVec3(kMaxPlacement) : Vec3{};
  const Vec3 scale = n.Has("scale") ? Scale3(n["scale"]) : Vec3{1, 1, 1};
  const Color color = n.Has("color") ? n["color"].AsColor() : Color::White();
  // Placement and colour are stored per part, so that ReadObject can merge parts with different
  // ones into a single mesh.
  return {std::move(mesh), Mat4::TRS(at, Quat::Euler(rot), scale), color};
}

ColliderDesc ReadCollider(const DataNode& n) {
  OnlyKeys(n, {"shape", "size", "radius", "height", "center", "trigger"});
  // Starts from the defaults of ColliderDesc; a shape fills in only the measures it uses.
  ColliderDesc c;
  const std::string shape = n["shape"].String();
  if (shape == "box") {
    c.shape = ColliderDesc::Shape::Box;
    c.size = Size3(n["size"]);
  } else if (shape == "sphere") {
    c.shape = ColliderDesc::Shape::Sphere;
    c.radius = Positive(n["radius"]);
  } else if (shape == "capsule") {
    c.shape = ColliderDesc::Shape::Capsule;
    c.radius = Positive(n["radius"]);
    c.height = Positive(n["height"]);
  } else {
    n["shape"].Fail("unknown collider shape \"" + shape + "\" (box, sphere, capsule)");
  }
  if (n.Has("center")) c.center = n["center"].AsVec3(kMaxPlacement);
  c.trigger = n.Bool("trigger", false);
  return c;
}

LightDesc ReadLight(const DataNode& n) {
  OnlyKeys(n, {"color", "intensity", "shadows"});
  // Keys left out keep the defaults of LightDesc.
  LightDesc l;
  if (n.Has("color")) l.color = n["color"].AsColor();
  if (n.Has("intensity")) l.intensity = Within(n["intensity"], 0, 8);
  l.shadows = n.Bool("shadows", true);
  return l;
}

/// One axis of a repeat: `count` copies, each `step` further and turned `turn` more.
struct RepeatAxis {
  // A default axis is one copy with no step or turn. ReadObject uses it for objects without
  // "repeat".
  int count = 1;
  Vec3 step{};
  Vec3 turn{};
};

std::vector<RepeatAxis> ReadRepeat(const DataNode& n) {
  if (n.Size() == 0 || n.Size() > 3) n.Fail("expected one to three axes");
  std::vector<RepeatAxis> axes;
  size_t copies = 1;
  for (size_t i = 0; i < n.Size(); ++i) {
    const DataNode a = n[i];
    OnlyKeys(a, {"count", "step", "turn"});
    RepeatAxis axis{IntWithin(a["count"], 1, 1024), a.Has("step") ? a["step"].AsVec3(kMaxSize) : Vec3{},
                    a.Has("turn") ? a["turn"].AsVec3(kMaxPlacement) : Vec3{}};
    // Checked after each axis, which also rules out overflow: the product is at most
    // kMaxSceneObjects before the next factor of at most 1024.
    copies *= static_cast<size_t>(axis.count);
    if (copies > kMaxSceneObjects) n.Fail("more than " + std::to_string(kMaxSceneObjects) + " copies");
    axes.push_back(axis);
  }
  return axes;
}

// Reads one element of "objects" and appends one ObjectDesc per copy. The fields are read once
// into `o`, which then serves as the pattern for the copies. Nothing is added to `desc` or `names`
// until the fields and the object limit have been checked.
void ReadObject(const DataNode& n, SceneDesc& desc, SceneParser::NameIndex& names) {
  OnlyKeys(n, {"name", "parent", "position", "rotation", "scale", "tag", "layer", "active", "mesh", "color", "unlit",
               "rim", "shadow", "collider", "light", "template", "repeat"});
  ObjectDesc o;
  o.name = n["name"].String();
  if (o.name.empty() || o.name.size() > 128) n["name"].Fail("expected a name of 1 to 128 characters");
  if (n.Has("parent")) {
    const std::string parent = n["parent"].String();
    auto it = names.find(parent);
    if (it == names.end()) n["parent"].Fail("no earlier object is named \"" + parent + "\"");
    // A negative index is the -2 stored below for a name with several copies.
    if (it->second < 0) n["parent"].Fail("\"" + parent + "\" is repeated: name one object as the parent");
    o.parent = it->second;
  }
  if (n.Has("position")) o.position = n["position"].AsVec3(kMaxPlacement);
  if (n.Has("rotation")) o.rotation = Quat::Euler(n["rotation"].AsVec3(kMaxPlacement));
  if (n.Has("scale")) o.scale = Scale3(n["scale"]);
  o.tag = n.String("tag", o.tag);
  if (n.Has("layer")) o.layer = IntWithin(n["layer"], 0, 31);
  o.active = n.Bool("active", true);
  if (n.Has("mesh")) {
    const DataNode parts = n["mesh"];
    if (parts.Size() == 0) parts.Fail("expected at least one part");
    std::vector<Mesh::Part> built;
    for (size_t i = 0; i < parts.Size(); ++i) built.push_back(ReadPart(parts[i]));
    // Built once before the copies are made; they share this mesh through the pointer.
    o.mesh = Mesh::Merge(built);
  }
  if (n.Has("color")) o.color = n["color"].AsColor();
  if (n.Bool("unlit", false)) o.shading = Material::Shading::Unlit;
  if (n.Has("rim")) o.rim = Within(n["rim"], 0, 1);
  if (n.Has("shadow")) {
    const DataNode s = n["shadow"];
    // Takes a boolean or a number. true casts shadows and leaves the radius at 0, false casts
    // none, and a number such as 0.6 casts them with that radius.
    o.castShadows = s.Raw().is_boolean() ? s.Bool() : true;
    if (!s.Raw().is_boolean()) o.shadowRadius = Positive(s, 100);
  }
  if (n.Has("collider")) o.collider = ReadCollider(n["collider"]);
  if (n.Has("light")) o.light = ReadLight(n["light"]);
  // One path or a list. Copies take the paths in turn, so paths A, B, C over five copies give A,
  // B, C, A, B.
  std::vector<std::string> templates;
  if (n.Has("template")) {
    const DataNode t = n["template"];
    if (t.Raw().is_array()) {
      if (t.Size() == 0) t.Fail("expected at least one template");
      for (size_t i = 0; i < t.Size(); ++i) templates.push_back(t[i].String());
    } else {
      templates.push_back(t.String());
    }
    if (o.mesh || o.collider || o.light) n["template"].Fail("a template brings its own mesh, collider and light");
  }
  // Without "repeat" a single axis of count 1 stands in, so the loop below covers both cases.
  const std::vector<RepeatAxis> axes = n.Has("repeat") ? ReadRepeat(n["repeat"]) : std::vector<RepeatAxis>{{}};

  size_t copies = 1;
  for (const RepeatAxis& a : axes) copies *= static_cast<size_t>(a.count);
  if (desc.objects.size() + copies > kMaxSceneObjects)
    n.Fail("the scene would hold more than " + std::to_string(kMaxSceneObjects) + " objects");
  // The index is the place the single copy is about to take. A repeat that comes to one copy can
  // still be a parent. Since the name is entered after the parent lookup, an object cannot name
  // itself as its parent. A later object with the same name takes the entry over.
  names[o.name] = copies == 1 ? static_cast<int>(desc.objects.size()) : -2;
  const Vec3 basePosition = o.position;
  const Quat baseRotation = o.rotation;
  for (size_t k = 0; k < copies; ++k) {
    // Copy k counts through the axes like digits, the first axis fastest.
    size_t rest = k;
    Vec3 offset{}, turn{};
    for (const RepeatAxis& a : axes) {
      // With counts 3 and 2, copy 4 has index 4 % 3 = 1 on the first axis and rest 4 / 3 = 1, then
      // 1 % 2 = 1 on the second: one step along each.
      const float index = static_cast<float>(rest % static_cast<size_t>(a.count));
      rest /= static_cast<size_t>(a.count);
      offset = offset + a.step * index;
      turn = turn + a.turn * index;
    }
    ObjectDesc copy = o;
    // Copy 0 keeps the bare name; the others become "Tree (1)", "Tree (2)" and so on.
    if (k > 0) copy.name += " (" + std::to_string(k) + ")";
    copy.position = basePosition + offset;
    // The summed turn is applied on top of the object's own rotation. It does not swing the
    // offset, so copies stay on a straight grid while they turn.
    copy.rotation = Quat::Euler(turn) * baseRotation;
    if (!templates.empty()) copy.templatePath = templates[k % templates.size()];
    desc.objects.push_back(std::move(copy));
  }
}

void ReadRender(const DataNode& n, SceneDesc& desc) {
  OnlyKeys(n, {"fogColor", "shadowStrength"});
  // Both values stay empty when absent, which tells the loader to leave the renderer's setting
  // alone.
  if (n.Has("fogColor")) desc.fogColor = n["fogColor"].AsColor();
  if (n.Has("shadowStrength")) desc.shadowStrength = Within(n["shadowStrength"], 0, 1);
}

}  // namespace

SceneParser::SceneParser(std::string text, std::string file) : text_(std::move(text)), file_(std::move(file)) {}

bool SceneParser::Step(size_t maxBytes) {
  // After a failure the answer stays true and no more text is parsed.
  if (Failed()) return true;
  try {
    if (!scanned_) {
      // Set before the scan, so it runs once even if it throws.
      scanned_ = true;
      if (text_.size() > kMaxSceneBytes) throw DataError(file_, "", "larger than " + std::to_string(kMaxSceneBytes) + " bytes");
      Scan();
    }
    // Compares with what is left instead of adding first, so a huge `maxBytes` cannot overflow.
    // With 10 bytes of text, 8 stepped over and a `maxBytes` of 4, 4 >= 2 gives 10. An element is
    // parsed in the step that covers its first byte, even when it ends beyond that step. A
    // `maxBytes` of 0 makes no headway.
    consumed_ = maxBytes >= text_.size() - std::min(consumed_, text_.size()) ? text_.size() : consumed_ + maxBytes;
    while (nextElement_ < elements_.size() && elements_[nextElement_].first < consumed_) ParseElement(nextElement_++);
  } catch (const DataError& e) {
    error_ = e.what();
    return true;
  }
  // Waits for the bytes as well as the elements, so the number of successful steps depends on the
  // text's size alone and agrees with ParseFrames.
  return nextElement_ >= elements_.size() && consumed_ >= text_.size();
}

// Works in two passes: the first records the byte range of each top-level member, the second
// interprets them, so their order in the file is free. Ranges are kept as offsets, not as pointers
// into the text, and so remain valid when the parser is moved, as ParseWhole may do.
void SceneParser::Scan() {
  const std::string_view t = text_;
  auto fail = [&](size_t at, const std::string& what) {
    throw DataError(file_, "", "malformed JSON at byte " + std::to_string(at) + ": " + what);
  };
  size_t i = SkipSpace(t, 0);
  if (i >= t.size() || t[i] != '{') fail(i, "expected an object");
  i = SkipSpace(t, i + 1);
  std::vector<Member> members;
  while (i < t.size() && t[i] != '}') {
    if (t[i] != '"') fail(i, "expected a key");
    const size_t keyEnd = StringEnd(t, i);
    if (keyEnd == std::string_view::npos) fail(i, "a key never ends");
    std::string error;
    // Keys go through the real parser so that escapes are decoded before the name is compared.
    auto key = ParseJsonLimited(t.substr(i, keyEnd - i), {}, &error);
    if (!key || !key->is_string()) fail(i, error);
    i = SkipSpace(t, keyEnd);
    if (i >= t.size() || t[i] != ':') fail(i, "expected ':'");
    i = SkipSpace(t, i + 1);
    const size_t valueEnd = ValueEnd(t, i);
    // An empty range means the value is missing, as in "a":, with nothing before the comma.
    if (valueEnd == std::string_view::npos || valueEnd == i) fail(i, "a value never ends");
    members.push_back({key->get<std::string>(), i, valueEnd});
    i = SkipSpace(t, valueEnd);
    if (i < t.size() && t[i] == ',') i = SkipSpace(t, i + 1);
    else if (i < t.size() && t[i] != '}') fail(i, "expected ',' or '}'");
  }
  if (i >= t.size()) fail(i, "the object never ends");
  // Only blanks may follow the closing brace.
  if (SkipSpace(t, i + 1) != t.size()) fail(SkipSpace(t, i + 1), "text after the scene");

  bool haveObjects = false;
  std::set<std::string> seen;
  for (const Member& m : members) {
    if (!seen.insert(m.key).second) throw DataError(file_, m.key, "appears twice");
    if (m.key == "objects") {
      haveObjects = true;
      size_t j = SkipSpace(t, m.begin);
      if (t[j] != '[') throw DataError(file_, "objects", "expected an array");
      j = SkipSpace(t, j + 1);
      // m.end - 1 is the closing bracket, as ValueEnd has already matched it. An empty array meets
      // it at once and gives no elements.
      while (j < m.end - 1) {
        const size_t end = ValueEnd(t, j);
        if (end == std::string_view::npos || end > m.end - 1 || end == j) fail(j, "an object never ends");
        // Added in file order, which lets Step walk the list with a single cursor.
        elements_.emplace_back(j, end);
        j = SkipSpace(t, end);
        if (t[j] == ',') {
          j = SkipSpace(t, j + 1);
          // A comma right before the closing bracket is refused here; otherwise the loop would
          // simply end.
          if (j == m.end - 1) fail(j, "expected an object after ','");
        } else if (j != m.end - 1) {
          fail(j, "expected ',' or ']'");
        }
      }
    } else if (m.key == "render") {
      std::string error;
      // Parsed during the scan, so a mistake in "render" is reported before one in an object.
      auto render = ParseJsonLimited(t.substr(m.begin, m.end - m.begin), {}, &error);
      if (!render) throw DataError(file_, "render", error);
      ReadRender(DataNode(&*render, file_, "render"), spec_);
    } else {
      throw DataError(file_, m.key, "unknown key (objects, render)");
    }
  }
  // The key is required, but an empty array will do.
  if (!haveObjects) throw DataError(file_, "objects", "missing");
}

void SceneParser::ParseElement(size_t index) {
  const auto [begin, end] = elements_[index];
  // Counts elements of the file, not entries of spec_.objects, which run ahead once an object is
  // repeated.
  const std::string path = "objects[" + std::to_string(index) + "]";
  std::string error;
  auto value = ParseJsonLimited(std::string_view(text_).substr(begin, end - begin), {}, &error);
  if (!value) throw DataError(file_, path, error);
  if (!value->is_object()) throw DataError(file_, path, "expected an object");
  // The node points into `value`, a local, so whatever ReadObject keeps has to be copied out of
  // it.
  ReadObject(DataNode(&*value, file_, path), spec_, names_);
}

SceneParser ParseWhole(std::string text, std::string file) {
  SceneParser parser(std::move(text), std::move(file));
  // Scan refuses a text above kMaxSceneBytes, so one step of that size either finishes or fails.
  // The caller tells which from Failed().
  while (!parser.Step(kMaxSceneBytes)) {
  }
  return parser;
}

}  // namespace pc::scenes
