// The director's effects: the continuous haptic and the helmet shield.
#include "game/match/character.h"
#include "game/match/game_manager.h"
#include "game/match/head.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/haptic_manager.h"
#include "platform/rendering.h"
#include "platform/resources.h"

namespace game {

void GameManager::PlayContinousHaptic(float duration) { StartCoroutine(ContinousHaptic(duration)); }

pc::Routine GameManager::ContinousHaptic(float duration) { co_await HapticManager::ContinousHaptic(world(), duration); }

void GameManager::PlayShieldEffect() {
  Character* p = player();
  if (p) p->WearHelmet();
  Head* head = p ? p->Head() : nullptr;
  if (head && scene_.shieldEffectPrefab) {
    // A copy of the scene's effect, left in the world beside the head (which follows it each frame).
    pc::SceneObject& fx = world().CreateObject("ShieldEffect");
    fx.transform().SetPosition(head->transform().Position());
    if (auto* src = scene_.shieldEffectPrefab->GetComponent<pc::ParticleSystem>()) {
      auto& ps = fx.AddComponent<pc::ParticleSystem>(src->Def());
      head->SetShieldEffectPS(&ps);
      ps.Play();
    }
  }
  PlayContinousHaptic(1);
  if (scene_.audioManager) scene_.audioManager->PlayEffects(game::AudioManager::ClipName::POWERUP);
}

}  // namespace game
