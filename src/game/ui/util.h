#pragma once
// Class-wide helpers for objects without a component of their own: the
// count-up label and the endless pulse of a button that wants a tap.
#include <cstdint>
#include <string>

#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui_controls.h"
#include "platform/ui_text.h"

namespace game {

class Util {
 public:
  Util() = delete;

  /// Counts `label` from `score` to `target` over `duration` seconds on the
  /// screen manager the label lives under (see UIManager::RunningNumber).
  /// Nothing happens for a label outside the screens.
  static void RunningRumber(int32_t score, int32_t target, float duration, pc::Text& label,
                            const std::string& format, const std::string& pattern, bool hapticOn);
  /// Stops every tween on `go` and its transform, then swells it to `scale`
  /// in `duration` seconds, `loop` times (-1 endless) of `loopType`. Calling
  /// it again does not stack a second pulse.
  static void Scale(pc::SceneObject& go, float scale, float duration, int loop, pc::LoopType loopType);
  /// `handler` of `self` runs on each click of `button` (while `self` lives);
  /// a missing button is left alone.
  template <class T, class Base>
  static void OnClick(const pc::Ref<pc::Button>& button, const pc::Ref<T>& self, void (Base::*handler)()) {
    if (pc::Button* b = button.Get())
      b->onClick.AddListener([self, handler] {
        if (T* t = self.Get()) (t->*handler)();
      });
  }
  /// Shows or hides a widget's whole object; a missing widget is left alone.
  template <class T>
  static void Show(const pc::Ref<T>& widget, bool show) {
    if (T* t = widget.Get()) t->gameObject().SetActive(show);
  }
  static void Show(const pc::Ref<pc::SceneObject>& object, bool show) {
    if (pc::SceneObject* o = object.Get()) o->SetActive(show);
  }
  /// Shows or hides a button (its whole object); a missing button is left alone.
  static void ShowButton(pc::Button* button, bool show);
  static void ShowButton(const pc::Ref<pc::Button>& button, bool show) { ShowButton(button.Get(), show); }
};

}  // namespace game
