// The arena: the theme of each championship (its environment scene, sky,
// table and fog, swapped behind the fader), the crowd's cheer and its coins,
// and the confetti camera.
#include <string>

#include "game/match/game_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/crowd.h"
#include "game/presentation/level_changer.h"
#include "game/presentation/theme.h"
#include "game/shared/numeric.h"
#include "game/ui/ui_manager.h"
#include "platform/rendering.h"
#include "platform/scene_loading.h"
#include "platform/services.h"
#include "platform/trace.h"

namespace game {

namespace {

void TraceTheme(const std::string& environment, const char* state, int32_t stageId) {
  pc::TraceEvent("theme", [&] {
    return pc::TraceFields{{"environment", environment}, {"state", state}, {"stage", stageId}};
  });
}

}  // namespace

// Gathered afresh on each call, so a theme applied later, from the fader's callback, goes to the
// camera and renderer in use at that moment.
ThemeTargets GameManager::ThemeTargetsNow() const {
  return {.camera = mainCamera_,
          .table = scene_.table,
          .renderer = services().renderer,
          .floor = scene_.floor,
          .lane = scene_.lane};
}

// Unloads nothing itself: it only finds the name of an environment that is loaded now, which
// LoadTheme hands to the fader as the scene to replace. Without a scene loader no environment
// counts as loaded.
std::string GameManager::UnloadAllEnvScenes() const {
  pc::SceneLoader* scenes = services().scenes;
  return FirstLoadedEnvironment(scene_.themes, [scenes](const std::string& name) {
    return scenes && scenes->IsSceneLoaded(name);
  });
}

// With a reset and a level changer, the new look and the reset wait for the fader's callback.
// Otherwise the look goes on at once, the scene is loaded without a fade, and any reset follows
// directly.
void GameManager::LoadTheme(bool reset) {
  const std::string sceneToUnload = UnloadAllEnvScenes();
  const int32_t stageId = playerData_.StageId();
  const Theme* theme = ThemeForStage(scene_.themes, stageId);
  if (!theme) {
    TraceTheme(sceneToUnload, "unchanged", stageId);
    return;
  }
  TraceTheme(theme->environment, "loading", stageId);
  LevelChanger* changer = scene_.levelChanger;
  if (reset && changer) {
    // The new look goes on with the new scene, under the fader's cover,
    // rather than over the old arena while the fade is still clear.
    changer->FadeOut(sceneToUnload, theme->environment, [self = RefAs<GameManager>(), look = *theme] {
      // The callback may run after the director is gone, hence the weak check. The theme is
      // captured as a copy, so it does not lean on the pointer found above.
      if (GameManager* gm = self.Get()) {
        ApplyTheme(look, gm->ThemeTargetsNow());
        gm->ResetAfterTheme();
      }
    }, true);
    return;
  }
  ApplyTheme(*theme, ThemeTargetsNow());
  if (changer) {
    changer->LoadSceneNoFade(theme->environment);
  } else if (pc::SceneLoader* scenes = services().scenes) {
    scenes->LoadSceneAsync(theme->environment);
  }
  // Reached with reset set only when there is no level changer; the faded path has returned by now
  // and resets in its callback.
  if (reset) ResetAfterTheme();
}

void GameManager::ResetAfterTheme() {
  scene_.uiManager->SwitchScreen(UIManager::Screen::GAME_PLAY_PANEL);
  ResetPlayers(true, false);
}

std::vector<Crowd*> GameManager::CrowdMembers() const {
  std::vector<Crowd*> members;
  // Tagged objects without a Crowd component are skipped.
  for (pc::SceneObject* o : world().FindObjectsWithTag("Crowd"))
    if (auto* c = o->GetComponent<Crowd>()) members.push_back(c);
  return members;
}

void GameManager::CheerCrowd() {
  if (scene_.audioManager) scene_.audioManager->PlayBg(AudioManager::ClipName::CHEER);
  const std::vector<Crowd*> members = CrowdMembers();
  for (Crowd* c : members) c->Cheer();
  pc::TraceEvent("crowd", [&] {
    return pc::TraceFields{{"what", "cheer"}, {"members", static_cast<int64_t>(members.size())}};
  });
}

void GameManager::OnCrowdCoin(pc::Vec3 at) {
  // Read before the credit, so the coin display is given the old balance. Without a camera only
  // the flight is dropped; the coin is still paid.
  const int32_t before = playerData_.Coins();
  if (pc::Camera* cam = mainCamera_) {
    const pc::Vec3 screen = cam->WorldToScreenPoint(at);
    // The one coin flies as three, a third of it each.
    scene_.uiManager->GenerateCoin({screen.x, screen.y}, static_cast<float>(before), 1, true, 3);
  }
  // Added in 64 bits: a balance of 2147483647 becomes 2147483648 without overflow, and is then
  // brought back into the 32-bit range.
  playerData_.SetCoins(SaturateToInt(int64_t{before} + 1));
  pc::TraceEvent("coins", [&] {
    return pc::TraceFields{{"delta", 1}, {"balance", playerData_.Coins()}, {"reason", "crowd"}};
  });
  Save();
}

void GameManager::PlayConfetti() {
  EnableParticleCamera(true);
  if (pc::ParticleSystem* ps = scene_.confettiPS) {
    // ShowParticleTexture leaves the confetti object and its camera inactive, so both are switched
    // on before playing.
    ps->gameObject().SetActive(true);
    ps->Play();
  }
}

// The HUD picture and the camera that draws it are switched together.
void GameManager::EnableParticleCamera(bool enable) {
  scene_.uiManager->particleUI.active = enable;
  if (scene_.particleCamera) scene_.particleCamera->gameObject().SetActive(enable);
}

}  // namespace game
