/*
 * Turns catalogue entries into fighters that can be instantiated. For each profile,
 * RegisterCharacterTemplates reads and parses a JSON file, has LoadCharacterTemplate check it
 * field by field, compares name and id with the catalogue, then registers a factory that builds
 * the fighter from the checked data. Bad data stops the load with a pc::DataError, so the factory
 * does no checking of its own. The fighters share one animator controller.
 */
#include "game/match/character_template.h"

#include <algorithm>
#include <cctype>

#include "game/match/fighter_rig.h"
#include "game/shared/animator_file.h"
#include "platform/resources.h"

namespace game {

namespace {

float Proportion(const pc::DataNode& node, std::string_view key) {
  float v = node.Float(key, 1.0f);
  // An absent key counts as 1. The range test is negated so that NaN, which fails both
  // comparisons, is rejected too; 0.5 and 2 themselves pass.
  if (!(v >= 0.5f && v <= 2.0f)) node[key].Fail("must be between 0.5 and 2");
  return v;
}

}  // namespace

CharacterTemplate LoadCharacterTemplate(const pc::DataNode& node) {
  CharacterTemplate t;
  t.id = node["id"].Int();
  t.name = node["name"].String();
  if (t.name.empty()) node["name"].Fail("must not be empty");
  t.displayName = node["displayName"].String();
  t.tablePosition = node["tablePosition"].Float();
  // Both ends are excluded here, unlike the proportions: exactly 0.2 or 3 fails.
  if (!(t.tablePosition > 0.2f && t.tablePosition < 3.0f)) node["tablePosition"].Fail("must be between 0.2 and 3");
  pc::DataNode placement = node["placement"];
  t.position = placement["position"].AsVec3();
  t.rotation = placement["rotation"].AsVec3();
  pc::DataNode pr = node["proportions"];
  // Filled by position, so the order must follow the fields of Proportions; all six are floats,
  // and a swap would still compile.
  t.proportions = {Proportion(pr, "height"), Proportion(pr, "shoulders"), Proportion(pr, "belly"),
                   Proportion(pr, "head"),   Proportion(pr, "arms"),      Proportion(pr, "legs")};
  pc::DataNode c = node["colors"];
  t.colors = {c["skin"].AsColor(), c["hair"].AsColor(), c["shirt"].AsColor(), c["pants"].AsColor(),
              c["shoes"].AsColor()};
  t.hair = node.String("hair", "short");
  if (std::find(kHairStyles.begin(), kHairStyles.end(), t.hair) == kHairStyles.end()) node["hair"].Fail("unknown hair style");
  if (node.Has("accessories")) {
    pc::DataNode list = node["accessories"];
    for (size_t i = 0; i < list.Size(); ++i) {
      pc::DataNode a = list[i];
      std::string kind = a["kind"].String();
      if (std::find(kAccessoryKinds.begin(), kAccessoryKinds.end(), kind) == kAccessoryKinds.end())
        a["kind"].Fail("unknown accessory \"" + kind + "\"");
      t.accessories.push_back({kind, a["color"].AsColor()});
    }
  }
  return t;
}

std::shared_ptr<const pc::AnimatorController> LoadFighterController(pc::Storage& storage, const std::string& path) {
  return LoadAnimatorController(storage, path, "fighter");
}

std::vector<CharacterTemplate> RegisterCharacterTemplates(pc::Resources& resources, pc::Storage& storage,
                                                          const std::vector<CharacterProfile>& catalogue,
                                                          const std::string& charactersDir,
                                                          std::shared_ptr<const pc::AnimatorController> controller) {
  std::vector<CharacterTemplate> out;
  // Each entry is registered before the next is read, so a throw partway leaves the earlier ones
  // registered.
  for (const CharacterProfile& profile : catalogue) {
    const std::string path = charactersDir + "/" + profile.name + ".json";
    std::string error;
    std::optional<std::string> text = storage.ReadFile(path, &error);
    if (!text) throw pc::DataError(path, "", "cannot read character template: " + error);
    std::optional<pc::Json> json = pc::ParseJsonLimited(*text, {}, &error);
    if (!json) throw pc::DataError(path, "", error);
    CharacterTemplate t = LoadCharacterTemplate(pc::DataNode(&*json, path, ""));
    if (t.name != profile.name) pc::DataNode(&*json, path, "")["name"].Fail("must be \"" + profile.name + "\"");
    if (t.id != profile.id)
      pc::DataNode(&*json, path, "")["id"].Fail("catalogue gives id " + std::to_string(profile.id));
    // The factory outlives this iteration and t is moved into out below, so t is captured by copy;
    // the captured shared_ptr keeps the controller alive as long as the factory.
    resources.RegisterTemplate("Characters/" + t.name, [t, controller](pc::World& world, pc::Transform* parent) -> pc::SceneObject& {
      pc::SceneObject& root = BuildFighter(world, parent, t, controller);
      root.transform().SetLocalPosition(t.position);
      root.transform().SetLocalEulerAngles(t.rotation);
      return root;
    });
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace game
