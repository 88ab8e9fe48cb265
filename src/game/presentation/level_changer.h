#pragma once
// The full-screen fader of a championship change: it fades out (with the
// logo, if asked), swaps the environment scenes while the screen is covered,
// and fades back in once the new scene has been built. The fade clips live
// in assets/animation/fader.json and call OnFadeOutComplete and
// OnFadeInComplete at their ends; the fader's opacity follows the clip
// playing.
#include <functional>
#include <string>

#include "platform/animation.h"
#include "platform/ref.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/ui_canvas.h"

namespace game {

class LevelChanger : public pc::Component, public pc::AnimationEventReceiver {
 public:
  /// Animator states: the fader at rest, fading out, covering, fading in.
  static constexpr const char* kIdleState = "Idle";
  static constexpr const char* kFadeOutState = "FadeOut";
  static constexpr const char* kCoveredState = "Covered";
  static constexpr const char* kFadeInState = "FadeIn";
  /// Real seconds a new scene may take before the fader gives up waiting on it.
  static constexpr float kLoadTimeout = 10;

  /// `animator` (with the triggers "FadeOut" and "FadeIn") sits on this
  /// object; `group` is on the curtain, a child that is shown only while the
  /// fader is up; `logo` is shown on the curtain when asked. All three
  /// belong to the fader's own objects.
  LevelChanger(pc::Animator& animator, pc::CanvasGroup& group, pc::SceneObject& logo);

  /// Covers the screen; when covered, unloads `sceneToUnload` (if loaded),
  /// runs `onFadeOutCallback` and loads `sceneToLoad` with activation held
  /// back, then uncovers once it is built.
  void FadeOut(std::string sceneToUnload, std::string sceneToLoad, std::function<void()> onFadeOutCallback,
               bool showLogo);
  void FadeIn();
  /// Starts loading `sceneToLoad` beside what is there, with no fade.
  void LoadSceneNoFade(std::string sceneToLoad);
  /// The end of the fade-out clip.
  void OnFadeOutComplete();
  /// The end of the fade-in clip: nothing to do.
  void OnFadeInComplete() {}
  /// The swap under cover: assets released, the new scene built, the fade-in.
  pc::Routine LoadScene();

  const std::string& SceneToLoad() const { return sceneToLoad_; }
  void SetSceneToLoad(std::string name) { sceneToLoad_ = std::move(name); }
  const pc::AsyncOperation& SceneLoadOperation() const { return sceneLoadOperation_; }
  /// The fader shows (fading out, covering or fading in).
  bool Covering() const;

  void OnAnimationEvent(const pc::AnimationEvent& event) override;
  /// The fader's opacity from the clip playing; the "theme" trace event once
  /// the scene being loaded is up.
  void LateUpdate() override;

 private:
  pc::Ref<pc::Animator> animator_;
  pc::Ref<pc::CanvasGroup> group_;
  pc::Ref<pc::SceneObject> logo_;
  std::string sceneToLoad_;
  std::string sceneToUnload_;
  pc::AsyncOperation sceneLoadOperation_;
  pc::AsyncOperation release_;  ///< the asset release before a load
  double giveUpAt_ = 0;         ///< real time the swap stops waiting for its scene
  std::function<void()> onFadeOutCallback_;
  bool reported_ = true;  ///< the running load's end went to the trace

  void StartLoad(bool allowActivation);
};

}  // namespace game
