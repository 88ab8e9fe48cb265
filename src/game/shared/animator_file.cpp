/*
 * Reads and parses the whole animation file on each call, then picks one controller by exact name.
 */
#include "game/shared/animator_file.h"

#include <optional>

namespace game {

std::shared_ptr<const pc::AnimatorController> LoadAnimatorController(pc::Storage& storage, const std::string& path,
                                                                     std::string_view name) {
  std::string error;
  std::optional<std::string> text = storage.ReadFile(path, &error);
  if (!text) throw pc::DataError(path, "", "cannot read: " + error);
  try {
    pc::AnimationLibrary lib = pc::LoadAnimationLibraryText(*text, path);
    auto it = lib.controllers.find(name);
    if (it == lib.controllers.end()) throw pc::DataError(path, "controllers." + std::string(name), "missing");
    // The library is local and dies here; the returned shared pointer keeps the controller alive.
    return it->second;
  } catch (const pc::AnimationDataError& e) {
    // Parser errors are rethrown as pc::DataError so callers handle one type.
    throw pc::DataError(path, "", e.what());
  }
}

}  // namespace game
