#pragma once
// Pointer input and the controls built on it: buttons, sliders, toggles.
//
// Rules of use:
// - Pointer events (down, up, click, drag) go to the first PointerHandler on
//   the front-most hit object or its parents. A click is a down and an up on
//   the same handler. They are delivered in step 4, after components' Update.
// - A button is pressed by the pointer, or from the keyboard through the Ui
//   system's focus (ui_system.h): Click() raises onClick as a tap would, and
//   Press() does so with the pressed look.
#include <utility>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui_canvas.h"
#include "platform/ui_graphics.h"

namespace pc {

/// A UI listener list (`onClick.AddListener([&] { ... })`): the general
/// Event, so buttons, sliders and game events share one behaviour.
template <class... Args>
using UiEvent = Event<Args...>;

// --- Pointer events ---

/// One pointer event. Positions are screen pixels, origin bottom left.
struct PointerEvent {
  Vec2 position{};
  Vec2 pressPosition{};         ///< where the pointer went down
  Ref<SceneObject> hitObject{}; ///< front-most UI object under the pointer (may be null on up)
};

/// Implement on a component to receive pointer events: the front-most hit
/// object, or its nearest parent with a handler, gets them.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  /// Down and up on this same handler.
  virtual void OnPointerClick(const PointerEvent&) {}
  /// Pointer moved while held, after a down on this handler.
  virtual void OnPointerDrag(const PointerEvent&) {}
};

// --- Controls ---

/// A clickable control. Tints its target graphic (the Image on the same
/// object unless set) and shrinks a little while held.
class Button : public Component, public PointerHandler {
 public:
  struct Colors {
    Color normal = Color::White();
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.6f, 0.6f, 0.6f, 0.5f};
  };

  UiEvent<> onClick;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  /// Own flag and every canvas group above allow it, and it is active.
  bool IsInteractable() const;
  const Colors& GetColors() const { return colors_; }
  void SetColors(const Colors& c) { colors_ = c; }
  /// Visual scale while held (0.92 by default; 1 = none). Rays ignore it.
  float PressScale() const { return pressScale_; }
  void SetPressScale(float s) { pressScale_ = s; }
  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* g) { target_ = g ? g->RefAs<Graphic>() : Ref<Graphic>{}; }
  bool IsPressed() const { return pressed_; }
  /// Current drawing scale about the pivot (eases towards PressScale while held).
  float VisualScale() const { return visualScale_; }
  /// Raises onClick as a tap would (when interactable). Returns whether it did.
  bool Click();
  /// Click() from the keyboard: the same, and the button looks pressed for a
  /// moment (real time) so the press is seen.
  bool Press();
  /// The main button of the screen it is on: Enter presses it when no button
  /// has the focus, and so does Space on such a screen (ui_system.h). A
  /// screen has one; with several, the first in reading order counts.
  bool IsDefault() const { return isDefault_; }
  void SetIsDefault(bool v) { isDefault_ = v; }

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;
  void Update() override;
  void OnDisable() override;

 private:
  Colors colors_{};
  bool interactable_ = true;
  bool pressed_ = false;
  bool isDefault_ = false;
  float pressScale_ = 0.92f;
  float keyPressLeft_ = 0;  ///< real seconds the keyboard's press still shows
  float visualScale_ = 1;
  Ref<Graphic> target_;
  void ApplyVisuals(float dt);
};

/// A value between min and max shown by a fill rect (and an optional handle)
/// whose anchors follow the value. Drag to change it while interactable.
class Slider : public Component, public PointerHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  UiEvent<float> onValueChanged;

  float MinValue() const { return min_; }
  void SetMinValue(float v);
  float MaxValue() const { return max_; }
  void SetMaxValue(float v);
  float Value() const { return value_; }
  /// Clamped to min..max (rounded with WholeNumbers); raises onValueChanged when it changes.
  void SetValue(float v);
  /// Same without the event.
  void SetValueWithoutNotify(float v);
  /// 0..1 position of the value between min and max (0 when min == max).
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool w);
  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction d) { direction_ = d; UpdateVisuals(); }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }

  /// The rect stretched from the start to the value (its anchors are set).
  void SetFillRect(RectTransform* fill);
  RectTransform* FillRect() const { return fill_.Get(); }
  /// Placed at the value inside its parent (its anchors are set).
  void SetHandleRect(RectTransform* handle);
  RectTransform* HandleRect() const { return handle_.Get(); }

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerDrag(const PointerEvent&) override;
  void Awake() override;

 private:
  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false, interactable_ = true;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fill_, handle_;
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void DragTo(Vec2 screen);
};

/// An on/off switch: clicking flips it; its graphic (a checkmark) shows when on.
class Toggle : public Component, public PointerHandler {
 public:
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return on_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  /// Shown when on, hidden when off.
  void SetGraphic(Graphic* g);

  void OnPointerClick(const PointerEvent&) override;

 private:
  bool on_ = false, interactable_ = true;
  Ref<Graphic> graphic_;
  void Refresh();
};

// --- Tweens ---

/// The slider's value goes to `to` (raising onValueChanged as it moves).
Tween TweenValue(Slider& slider, float to, float seconds);

}  // namespace pc
