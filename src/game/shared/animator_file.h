#pragma once
// Animator controllers kept as data (assets/animation/*.json): the fighters',
// the crowd's and the fader's.
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation.h"
#include "platform/storage.h"

namespace game {

/// The controller `name` of the animation file at `path`. Throws
/// pc::DataError naming the file (and the key) when it cannot be read, is
/// malformed, or has no such controller.
std::shared_ptr<const pc::AnimatorController> LoadAnimatorController(pc::Storage& storage, const std::string& path,
                                                                     std::string_view name);

}  // namespace game
