#pragma once
// An arena's look: the environment scene it names, the sky, the table, the
// floor, the lane markings, the fog and the ambient light. The director holds
// one per championship in turn (assets/scene/themes.json); a null entry in
// that table leaves the arena as it is.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/rendering.h"
#include "platform/storage.h"

namespace game {

class Table;

struct Theme {
  pc::Color tableColor{0, 0, 0, 0};
  pc::Color stageColor{0, 0, 0, 0};  ///< the lane's distance markings
  pc::Color floorColor{0, 0, 0, 0};  ///< the duel's floor
  std::string environment;           ///< the environment scene's name
  bool distanceFog = true;
  bool heightFog = true;             ///< carried; the renderer has no height fog
  pc::FogMode fogMode = pc::FogMode::Exponential;
  float fogDensity = 0.007f;
  float fogStart = 50;
  float fogEnd = 100;
  bool useRadialDistance = true;
  float startDistance = 15;          ///< metres of clear air before the fog begins
  pc::Color skyColor = pc::Color::White();
  pc::Color equatorColor = pc::Color::White();  ///< the ambient light
  pc::Color groundColor = pc::Color::White();   ///< the sky below the horizon

  pc::Color TableColor() const { return tableColor; }
  pc::Color StageColor() const { return stageColor; }
  pc::Color FloorColor() const { return floorColor; }
  const std::string& Environment() const { return environment; }
  bool DistanceFlog() const { return distanceFog; }
  bool HeightFog() const { return heightFog; }
  pc::FogMode FogMode() const { return fogMode; }
  float FogDensity() const { return fogDensity; }
  float FogStart() const { return fogStart; }
  float FogEnd() const { return fogEnd; }
  bool UseRadialDistance() const { return useRadialDistance; }
  float StartDistance() const { return startDistance; }
  pc::Color SkyColor() const { return skyColor; }
  pc::Color EquatorColor() const { return equatorColor; }
  pc::Color GroundColor() const { return groundColor; }

  /// visit("key", field) for every field, in declared order.
  template <class T, class Visit>
  static void ForEachField(T& t, Visit&& visit) {
    visit("tableColor", t.tableColor);
    visit("stageColor", t.stageColor);
    visit("floorColor", t.floorColor);
    visit("environment", t.environment);
    visit("distanceFog", t.distanceFog);
    visit("heightFog", t.heightFog);
    visit("fogMode", t.fogMode);
    visit("fogDensity", t.fogDensity);
    visit("fogStart", t.fogStart);
    visit("fogEnd", t.fogEnd);
    visit("useRadialDistance", t.useRadialDistance);
    visit("startDistance", t.startDistance);
    visit("skyColor", t.skyColor);
    visit("equatorColor", t.equatorColor);
    visit("groundColor", t.groundColor);
  }

  /// themes.json: {"themes": [ {fields...}, null, ... ]}; a theme's missing
  /// keys keep their construction values, null is an empty entry. Throws
  /// pc::DataError naming the key for a wrong type or an out-of-range number.
  static std::vector<std::optional<Theme>> LoadTable(const pc::DataNode& node);
};

/// The theme of stage `stageId`: entry stageId mod the table's length (never
/// negative); null for an empty entry or an empty table.
const Theme* ThemeForStage(const std::vector<std::optional<Theme>>& themes, int32_t stageId);

/// Name of the first theme's environment for which `isLoaded` answers true,
/// in table order; empty when none is.
template <class IsLoaded>
std::string FirstLoadedEnvironment(const std::vector<std::optional<Theme>>& themes, IsLoaded&& isLoaded) {
  for (const auto& t : themes)
    if (t && !t->environment.empty() && isLoaded(t->environment)) return t->environment;
  return {};
}

/// What a theme paints besides its environment scene.
struct ThemeTargets {
  pc::Camera* camera = nullptr;        ///< its sky takes "_SkyTint" and "_GroundColor"
  Table* table = nullptr;
  pc::Renderer* renderer = nullptr;    ///< fog and ambient light
  pc::MeshRenderer* floor = nullptr;
  pc::MeshRenderer* lane = nullptr;
};

/// The sky tint and the table colour (what every theme change sets), then
/// the floor, the lane, the ambient light and the fog. Null targets are skipped.
void ApplyTheme(const Theme& theme, const ThemeTargets& targets);

}  // namespace game
