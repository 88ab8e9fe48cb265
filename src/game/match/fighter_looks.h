#pragma once
// How a fighter looks: one merged mesh per bone (fewer objects, as every frame
// walks them), from the body and clothes to the face, the hair and every
// accessory a character file can name.
#include "game/match/character_template.h"
#include "platform/animation.h"
#include "platform/puppet.h"

namespace game {

/// Dresses the bones of a fighter built to `p` (metres) from `t`; `scale` is
/// the rig's size factor over a real person.
void DressFighter(pc::Skeleton& bones, const CharacterTemplate& t, const pc::HumanoidProportions& p, float scale);

}  // namespace game
