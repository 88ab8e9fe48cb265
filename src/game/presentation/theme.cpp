/*
 * Reads the theme table, picks a stage's theme and paints it onto the targets. A theme's position
 * in the table is what ties it to a stage, so reading keeps the order and the empty slots.
 */
#include "game/presentation/theme.h"

#include "game/presentation/table.h"
#include "game/shared/numeric.h"
#include "game/shared/settings_fields.h"

namespace game {

std::vector<std::optional<Theme>> Theme::LoadTable(const pc::DataNode& node) {
  std::vector<std::optional<Theme>> themes;
  const pc::DataNode list = node["themes"];
  for (size_t i = 0; i < list.Size(); ++i) {
    const pc::DataNode entry = list[i];
    if (entry.Raw().is_null()) {
      // A null still takes its slot: in [A, null, B] stage 2 must find B.
      themes.emplace_back();
      continue;
    }
    Theme t;
    ReadSettings(entry, t, Keys::Optional);
    for (const std::string& key : entry.Keys()) {
      bool known = false;
      // The accepted keys are the ones ForEachField visits, so a field left out there is rejected
      // here. A misspelt key fails instead of quietly leaving the default in place.
      ForEachField(t, [&](const char* k, auto&) { known = known || key == k; });
      if (!known) entry.Fail("unknown key \"" + key + "\"");
    }
    auto within = [&](const char* key, float v, float lo, float hi) {
      // Written as a negated range so that NaN, for which both comparisons are false, fails too.
      if (!(v >= lo && v <= hi)) entry[key].Fail("must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    };
    if (entry.Has("fogDensity")) within("fogDensity", t.fogDensity, 0, 1);
    if (entry.Has("fogStart")) within("fogStart", t.fogStart, 0, 10000);
    if (entry.Has("fogEnd")) within("fogEnd", t.fogEnd, 0, 10000);
    if (entry.Has("startDistance")) within("startDistance", t.startDistance, 0, 10000);
    themes.push_back(std::move(t));
  }
  return themes;
}

const Theme* ThemeForStage(const std::vector<std::optional<Theme>>& themes, int32_t stageId) {
  if (themes.empty()) return nullptr;
  // With three themes, stage 4 takes entry 1 and stage -1 entry 2. The pointer returned goes into
  // `themes`, so it lasts only while that vector is unchanged.
  const auto& entry = themes[static_cast<size_t>(WrapIndex(stageId, static_cast<int32_t>(themes.size())))];
  return entry ? &*entry : nullptr;
}

void ApplyTheme(const Theme& theme, const ThemeTargets& targets) {
  if (pc::Camera* cam = targets.camera) {
    cam->SkyMaterial().SetColor("_SkyTint", theme.skyColor);
    cam->SkyMaterial().SetColor("_GroundColor", theme.groundColor);
  }
  if (targets.table) targets.table->SetColor(theme.tableColor);
  if (targets.floor) targets.floor->SetColor(theme.floorColor);
  if (targets.lane) targets.lane->SetColor(theme.stageColor);
  if (pc::Renderer* renderer = targets.renderer) {
    pc::RenderSettings& rs = renderer->Settings();
    rs.ambientLight = theme.equatorColor;
    rs.fog = theme.distanceFog;
    rs.fogMode = theme.fogMode;
    rs.fogDensity = theme.fogDensity;
    rs.fogStart = theme.fogStart;
    rs.fogEnd = theme.fogEnd;
    rs.fogStartDistance = theme.startDistance;
    rs.fogRadial = theme.useRadialDistance;
  }
}

}  // namespace game
