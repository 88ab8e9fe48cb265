/*
 * Two components run endless decoration tweens between OnEnable and OnDisable. Each OnEnable
 * resolves its references afresh and starts nothing if either image is gone, then puts the moving
 * image in its start pose and stores a fade and a sequence. OnDisable kills those two handles,
 * which is what ends the loops.
 */
#include "game/presentation/boost_effects.h"

#include "game/presentation/haptic_manager.h"

namespace game {

namespace {

/// Opacity 1 at once, then to 0 and back for good.
pc::Tween Flicker(pc::CanvasGroup& g) {
  g.SetAlpha(1);
  // Yoyo makes a full flicker last 0.6 s, 0.3 s out and 0.3 s back.
  return pc::TweenFade(g, 0, 0.3f).SetLoops(-1, pc::LoopType::Yoyo);
}

}  // namespace

PowerSlapEffects::PowerSlapEffects(pc::CanvasGroup& electricImg, pc::RectTransform& handImg)
    : electricImg_(electricImg.RefAs<pc::CanvasGroup>()), handImg_(handImg.RefAs<pc::RectTransform>()) {}

void PowerSlapEffects::OnEnable() {
  pc::RectTransform* hand = handImg_.Get();
  pc::CanvasGroup* electric = electricImg_.Get();
  if (!hand || !electric) return;
  // The tween below names just its end angle, so this start of 10 degrees fixes the swing at 20
  // degrees, wherever the hand was left.
  hand->transform().SetLocalEulerAngles({0, 0, 10});
  electricFade_ = Flicker(*electric);
  pc::Sequence seq = pc::MakeSequence(world());
  seq.Append(pc::TweenLocalRotate(hand->transform(), {0, 0, -10}, 0.5f));
  seq.AppendInterval(2);
  seq.AppendCallback([] { HapticManager::HaptickLight(); });
  seq.SetLoops(-1, pc::LoopType::Yoyo);
  sequence_ = seq;
}

void PowerSlapEffects::OnDisable() {
  // With a loop count of -1 neither tween finishes by itself.
  electricFade_.Kill();
  sequence_.Kill();
}

HelmetShieldEffects::HelmetShieldEffects(pc::CanvasGroup& heartImg, pc::RectTransform& helmetImg)
    : heartImg_(heartImg.RefAs<pc::CanvasGroup>()), helmetImg_(helmetImg.RefAs<pc::RectTransform>()) {}

void HelmetShieldEffects::OnEnable() {
  pc::RectTransform* helmet = helmetImg_.Get();
  pc::CanvasGroup* heart = heartImg_.Get();
  if (!helmet || !heart) return;
  // Resets the height alone and keeps the laid-out x, so the bob covers the same 17 units after
  // every enable.
  helmet->SetAnchoredPosition({helmet->AnchoredPosition().x, kRestY});
  heartFade_ = Flicker(*heart);
  pc::Sequence seq = pc::MakeSequence(world());
  seq.Append(pc::TweenAnchorPos(*helmet, {helmet->AnchoredPosition().x, kRaisedY}, 0.3f));
  seq.Append(pc::TweenAnchorPos(*helmet, {helmet->AnchoredPosition().x, kRestY}, 0.3f));
  seq.AppendInterval(0.3f);
  seq.AppendCallback([] { HapticManager::HaptickLight(); });
  seq.SetLoops(-1, pc::LoopType::Yoyo);
  sequence_ = seq;
}

void HelmetShieldEffects::OnDisable() {
  heartFade_.Kill();
  sequence_.Kill();
}

}  // namespace game
