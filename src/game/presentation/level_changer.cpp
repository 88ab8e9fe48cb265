/*
 * Swaps scenes behind a curtain, driven by animation events. FadeOut only stores the request and
 * sets a trigger; the clip's closing event then unloads the old scene, runs the callback and
 * starts LoadScene, which sets the fade-in going. Meanwhile LateUpdate derives the curtain's
 * opacity from the animator's state each frame and reports the end of a load once.
 */
#include "game/presentation/level_changer.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/services.h"
#include "platform/trace.h"

namespace game {

LevelChanger::LevelChanger(pc::Animator& animator, pc::CanvasGroup& group, pc::SceneObject& logo)
    : animator_(animator.RefAs<pc::Animator>()), group_(group.RefAs<pc::CanvasGroup>()), logo_(logo.GetRef()) {}

// Nothing is unloaded or loaded yet. A second call before the clip ends replaces the names and the
// callback of the first.
void LevelChanger::FadeOut(std::string sceneToUnload, std::string sceneToLoad, std::function<void()> onFadeOutCallback,
                           bool showLogo) {
  if (pc::SceneObject* logo = logo_.Get()) logo->SetActive(showLogo);
  sceneToUnload_ = std::move(sceneToUnload);
  sceneToLoad_ = std::move(sceneToLoad);
  onFadeOutCallback_ = std::move(onFadeOutCallback);
  if (pc::Animator* a = animator_.Get()) a->SetTrigger("FadeOut");
}

void LevelChanger::FadeIn() {
  if (pc::Animator* a = animator_.Get()) a->SetTrigger("FadeIn");
}

void LevelChanger::LoadSceneNoFade(std::string sceneToLoad) {
  sceneToLoad_ = std::move(sceneToLoad);
  StartLoad(true);
}

void LevelChanger::StartLoad(bool allowActivation) {
  pc::SceneLoader* scenes = services().scenes;
  sceneLoadOperation_ = scenes ? scenes->LoadSceneAsync(sceneToLoad_, allowActivation) : pc::AsyncOperation{};
  // Arms the trace in LateUpdate for this load. Without a loader there is nothing to report, so it
  // counts as reported.
  reported_ = !scenes;
}

void LevelChanger::OnFadeOutComplete() {
  pc::SceneLoader* scenes = services().scenes;
  if (scenes && scenes->IsSceneLoaded(sceneToUnload_)) scenes->UnloadSceneAsync(sceneToUnload_);
  // Runs before LoadScene starts, so the callback can still change the scene to load through
  // SetSceneToLoad.
  if (onFadeOutCallback_) onFadeOutCallback_();
  StartCoroutine("LoadScene", LoadScene());
}

pc::Routine LevelChanger::LoadScene() {
  // The waits read members, not copies captured in the condition: the
  // routine's frame holds nothing that its compiler must destroy twice.
  if (pc::SceneLoader* scenes = services().scenes) {
    release_ = scenes->UnloadUnusedAssets();
    co_await pc::WaitUntil([this] { return release_.IsDone(); });
  }
  StartLoad(false);
  // Built means 0.9: the scene waits there for the word to come alive. A load
  // that never gets there (it cannot: a failed one ends at once) still lets
  // the fader go after a while.
  giveUpAt_ = time().realtime + kLoadTimeout;
  co_await pc::WaitUntil([this] { return sceneLoadOperation_.Progress() >= 0.9f || time().realtime > giveUpAt_; });
  if (sceneLoadOperation_.Progress() < 0.9f) pc::LogWarning("scene " + sceneToLoad_ + " was not built in time; the fade goes on");
  // Also reached after a time-out, so a late scene is no longer held back.
  sceneLoadOperation_.SetAllowSceneActivation(true);
  FadeIn();
}

bool LevelChanger::Covering() const {
  pc::Animator* a = animator_.Get();
  return a && a->CurrentStateName() != kIdleState;
}

void LevelChanger::OnAnimationEvent(const pc::AnimationEvent& event) {
  if (event.function == "OnFadeOutComplete") OnFadeOutComplete();
  else if (event.function == "OnFadeInComplete") OnFadeInComplete();
}

void LevelChanger::LateUpdate() {
  if (pc::Animator* a = animator_.Get(); a && group_.Get()) {
    const std::string& state = a->CurrentStateName();
    // Clamped because the time may run past the clip's end. At 0.25 the opacity is 0.25 fading out
    // and 0.75 fading in; at rest it is 0.
    const float t = std::clamp(a->NormalizedTime(), 0.0f, 1.0f);
    float alpha = 0;
    if (state == kFadeOutState) alpha = t;
    else if (state == kCoveredState) alpha = 1;
    else if (state == kFadeInState) alpha = 1 - t;
    pc::CanvasGroup& group = *group_.Get();
    group.SetAlpha(alpha);
    // While it shows, nothing behind it takes a tap.
    group.SetBlocksRaycasts(alpha > 0);
    // Switches the curtain only on a change. This component sits on its parent, so it keeps
    // updating while the curtain is off.
    if (group.gameObject().ActiveSelf() != (alpha > 0)) group.gameObject().SetActive(alpha > 0);
  }
  if (!reported_ && sceneLoadOperation_.IsDone()) {
    reported_ = true;
    const bool failed = !sceneLoadOperation_.Error().empty();
    pc::TraceEvent("theme", [&] {
      return pc::TraceFields{{"environment", sceneToLoad_}, {"state", failed ? "failed" : "active"}};
    });
  }
}

}  // namespace game
