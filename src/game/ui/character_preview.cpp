/*
 * Puts a gift character before the preview camera and takes it away again. The caller keeps the
 * reference it gets and hands it to EndCharacterPreview. A new preview does not remove an earlier
 * one, so end that first.
 */
#include "game/ui/character_preview.h"

#include <string>

#include "game/match/character.h"
#include "game/match/game_manager.h"
#include "platform/animation.h"
#include "platform/puppet.h"
#include "platform/rendering.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/trace.h"

namespace game {

pc::Ref<pc::SceneObject> ShowCharacterPreview(GameManager& gm, int32_t id) {
  if (pc::Camera* camera = gm.PreviewCamera()) camera->gameObject().SetActive(true);
  const CharacterProfile* profile = gm.FindCharacterPrefById(id);
  pc::Resources* resources = gm.services().resources;
  if (!profile || !resources) return {};
  pc::SceneObject* root = resources->Instantiate("Characters/" + profile->name, gm.world(), nullptr, kPreviewPosition,
                                                 pc::Quat::Euler({0, 180, 0}));
  if (!root) return {};
  root->SetActive(true);
  // The whole tree gets the layer, since a child left on another layer would be missing from the
  // preview camera's picture.
  GameManager::SetLayerRecursively(*root, pc::Layers::NameToLayer(kPreviewLayerName));
  // Posed, not simulated: the muscles follow the animation and nothing falls.
  if (auto* puppet = root->GetComponentInChildren<pc::Puppet>(true)) puppet->SetKinematic(true);
  // The animator is looked for on the "Player" child; without either, the character is still
  // shown, just not in its reveal pose.
  if (pc::Transform* player = root->transform().Find("Player")) {
    if (auto* animator = player->object().GetComponent<pc::Animator>())
      animator->SetInteger("animation", Character::kRevealAnimation);
  }
  pc::TraceEvent("gift", [&] { return pc::TraceFields{{"event", "preview"}, {"characterId", id}}; });
  return root->GetRef();
}

// Works with an empty reference too, and still turns the camera off. The caller's reference is
// emptied, so a second call finds nothing to destroy.
void EndCharacterPreview(GameManager& gm, pc::Ref<pc::SceneObject>& preview) {
  if (pc::SceneObject* o = preview.Get()) {
    o->SetActive(false);
    gm.world().Destroy(*o);
  }
  preview = {};
  if (pc::Camera* camera = gm.PreviewCamera()) camera->gameObject().SetActive(false);
}

}  // namespace game
