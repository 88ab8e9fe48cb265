/*
 * Small widget helpers: a count-up is passed to the UIManager above its label, and a pulse
 * replaces the tweens already on its object.
 */
#include "game/ui/util.h"

#include "game/ui/ui_manager.h"

namespace game {

void Util::RunningRumber(int32_t score, int32_t target, float duration, pc::Text& label, const std::string& format,
                         const std::string& pattern, bool hapticOn) {
  if (UIManager* ui = label.GetComponentInParent<UIManager>())
    ui->RunningNumber(score, target, duration, label, format, pattern, hapticOn);
}

void Util::Scale(pc::SceneObject& go, float scale, float duration, int loop, pc::LoopType loopType) {
  // Loops can be endless, so an old tween left running would keep writing the same scale as the
  // new one.
  pc::KillTweens(&go);
  pc::KillTweens(&go.transform());
  pc::TweenScale(go.transform(), scale, duration).SetLoops(loop, loopType);
}

void Util::ShowButton(pc::Button* button, bool show) {
  if (button) button->gameObject().SetActive(show);
}

}  // namespace game
