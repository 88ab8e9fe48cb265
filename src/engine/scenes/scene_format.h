#pragma once
// A scene file read into plain data: what each object is (name, placement,
// mesh, collider, light, template) with its meshes already built, ready for
// the frame loop to turn into scene objects. Nothing here touches a World, so
// it runs on a worker thread as well as on the frame loop.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/rendering.h"

namespace pc::scenes {

struct ColliderDesc {
  enum class Shape { Box, Sphere, Capsule } shape = Shape::Box;
  Vec3 size{1, 1, 1};  ///< box
  float radius = 0.5f; ///< sphere, capsule
  float height = 2;    ///< capsule, upright
  Vec3 center{};
  bool trigger = false;
};

struct LightDesc {
  Color color = Color::Hex(0xfff4e5);
  float intensity = 1;
  bool shadows = true;
};

struct ObjectDesc {
  std::string name;
  int parent = -1;  ///< index of an earlier object; -1 = the scene's root
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  std::shared_ptr<const Mesh> mesh;  ///< shared by the copies of a repeated object
  Color color = Color::White();
  Material::Shading shading = Material::Shading::Lit;
  float rim = 0.35f;
  bool castShadows = false;
  float shadowRadius = 0;
  std::optional<ColliderDesc> collider;
  std::optional<LightDesc> light;
  std::string templatePath;  ///< built from this registered template instead

  /// Share of a frame's building budget this object takes.
  int Units(int templateUnits) const { return templatePath.empty() ? 1 : templateUnits; }
};

struct SceneDesc {
  std::vector<ObjectDesc> objects;
  std::optional<Color> fogColor;
  std::optional<float> shadowStrength;
};

/// Limits that keep a bad file from asking for the impossible.
constexpr size_t kMaxSceneBytes = 4 * 1024 * 1024;
constexpr size_t kMaxSceneObjects = 4096;

/// Frames a parse of `bytes` takes at `bytesPerFrame`: at least one.
int64_t ParseFrames(size_t bytes, size_t bytesPerFrame);

/// Reads a scene file a slice at a time: each Step parses the objects that
/// begin within the next `maxBytes` of the text (the first Step also finds
/// where each object begins, a quick scan of the whole text). The result is
/// the same however the text is sliced.
class SceneParser {
 public:
  /// `file` names the text in error messages.
  SceneParser(std::string text, std::string file);

  /// Parses the next `maxBytes`; true once the whole text is parsed or the
  /// parse failed.
  bool Step(size_t maxBytes);
  bool Failed() const { return !error_.empty(); }
  /// "FILE: objects[3].mesh[0].size: expected three numbers", or empty.
  const std::string& Error() const { return error_; }
  /// The scene, once Step has answered true without an error.
  SceneDesc TakeResult() { return std::move(spec_); }

  /// Names of the objects read so far, for "parent": the index of each, or
  /// -2 for a name that several copies share (no single parent to point at).
  using NameIndex = std::map<std::string, int, std::less<>>;

 private:
  struct Member {
    std::string key;
    size_t begin = 0, end = 0;  ///< byte range of the value
  };
  std::string text_;
  std::string file_;
  std::string error_;
  bool scanned_ = false;
  size_t consumed_ = 0;                               ///< bytes stepped over so far
  std::vector<std::pair<size_t, size_t>> elements_;   ///< byte ranges of the objects
  size_t nextElement_ = 0;
  SceneDesc spec_;
  NameIndex names_;

  void Scan();
  void ParseElement(size_t index);
};

/// Parses a whole scene text in one go (tools, tests, the worker).
SceneParser ParseWhole(std::string text, std::string file);

}  // namespace pc::scenes
