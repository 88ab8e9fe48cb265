#pragma once
// The fading base of every screen and popup, and the full screens built on it.
// A fader drives the canvas group on its own object (opacity, input); without
// one it keeps the values itself, so rules tests need no UI tree.
#include <map>
#include <optional>
#include <string>

#include "platform/scene.h"
#include "platform/ui_canvas.h"
#include "platform/ui_controls.h"

namespace game {

class GameManager;

/// Text-to-text data handed to a screen when it is shown ("completed_level" → "1").
using ScreenData = std::map<std::string, std::string>;

class Fader : public pc::Component {
 public:
  /// Seconds of one fade.
  float duration = 0.5f;
  /// Fades on real time rather than game time (popups that stop game time).
  bool realTime = false;

  /// Fades from the present opacity to 1, then takes input. Does not stop a running fade.
  void FadeIn();
  /// Fades to 0, stops taking input and deactivates the object.
  void FadeOut();

  float Alpha() const { return alpha_; }
  void SetAlpha(float a);
  void Awake() override;
  bool Interactable() const { return interactable_; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }

 protected:
  pc::Routine RunFadeIn() { return RunFade(1); }
  pc::Routine RunFadeOut() { return RunFade(0); }
  /// Fades from the present opacity to `target` (1 in, 0 out) over `duration`.
  pc::Routine RunFade(float target);
  /// Stops taps from reaching what lies under this object at once, before a
  /// fade-in has finished (a popup over a match must not let one through).
  void BlockTaps();
  /// Takes input (interactable, blocking rays) or gives it up.
  void SetInput(bool on);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  pc::Ref<pc::CanvasGroup> m_canvasGroup;
};

/// A popup over the screens. Like a screen it works for the director, which
/// hands itself over once the screens are ready.
class Popup : public Fader {
 public:
  virtual void Attach(GameManager& director);

 protected:
  /// The director, or null before Attach (and once it is gone).
  GameManager* director() const { return director_.Get(); }

 private:
  pc::Ref<GameManager> director_;
};

class BaseScreen : public Fader {
 public:
  // Kept as the integer so this header needs nothing of the UI manager.
  explicit BaseScreen(int screen) : screen_(screen) {}

  int Screen() const { return screen_; }

  /// The director this screen works for; it hands itself over right after
  /// the screens' Init. A screen that follows the director's events hears them from here on.
  virtual void Attach(GameManager& director);

  virtual void Init() { Hide(true); }
  virtual void Show(const std::optional<ScreenData>& optionalData);
  virtual void Show();
  virtual void Hide(bool immediate);
  virtual void OnSelectTool(pc::SceneObject& /*tool*/) {}

 protected:
  /// The director, or null before Attach (and once it is gone).
  GameManager* director() const { return director_.Get(); }

 private:
  int screen_;
  pc::Ref<GameManager> director_;
};

class SplashScreen : public BaseScreen {
 public:
  explicit SplashScreen(float hideDelay);
  /// Seconds the splash stays up (game time).
  float hideDelay = 2;

  void Show(const std::optional<ScreenData>& optionalData) override;
  void OnDisable() override;

 private:
  pc::DelayedCallHandle hideCall_;
  void HideAfterDelay();
};

class HomePanel : public BaseScreen {
 public:
  HomePanel();

  /// The start button; its click is wired to OnClickStart at Init.
  pc::Ref<pc::Button> startBtn;

  void Init() override;
  void Show(const std::optional<ScreenData>& optionalData) override;
  void OnClickStart();

 private:
  bool wired_ = false;
};

}  // namespace game
