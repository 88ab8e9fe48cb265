// UI tweens on top of the generic TweenTo: each reads and writes through a
// stale-safe reference and targets what KillTweens callers will pass.
#include "platform/tween.h"
#include "platform/ui.h"

namespace pc {

// The tween is keyed to the rect's transform, not to the rect itself. If the rect dies midway,
// reads give a zero vector and writes do nothing.
Tween TweenAnchorPos(RectTransform& rect, Vec2 to, float seconds) {
  Ref<RectTransform> r = rect.RefAs<RectTransform>();
  return TweenTo(
      rect.world(), [r] { return r ? r->AnchoredPosition() : Vec2{}; },
      [r](Vec2 v) { if (r) r->SetAnchoredPosition(v); }, to, seconds, &rect.transform());
}

// Keyed to the group's own address; a dead group reads as alpha 0.
Tween TweenFade(CanvasGroup& group, float to, float seconds) {
  Ref<CanvasGroup> g = group.RefAs<CanvasGroup>();
  return TweenTo(
      group.world(), [g] { return g ? g->Alpha() : 0.0f; }, [g](float v) { if (g) g->SetAlpha(v); }, to, seconds,
      &group);
}

// Same scheme as the CanvasGroup overload, but the alpha belongs to this one graphic.
Tween TweenFade(Graphic& graphic, float to, float seconds) {
  Ref<Graphic> g = graphic.RefAs<Graphic>();
  return TweenTo(
      graphic.world(), [g] { return g ? g->Alpha() : 0.0f; }, [g](float v) { if (g) g->SetAlpha(v); }, to, seconds,
      &graphic);
}

// Shares its target with the Graphic fade, so the target alone does not tell the two apart.
Tween TweenColor(Graphic& graphic, Color to, float seconds) {
  Ref<Graphic> g = graphic.RefAs<Graphic>();
  return TweenTo(
      graphic.world(), [g] { return g ? g->GetColor() : Color{}; }, [g](Color v) { if (g) g->SetColor(v); }, to,
      seconds, &graphic);
}

// Each step goes through SetValue, just as a direct change would.
Tween TweenValue(Slider& slider, float to, float seconds) {
  Ref<Slider> s = slider.RefAs<Slider>();
  return TweenTo(
      slider.world(), [s] { return s ? s->Value() : 0.0f; }, [s](float v) { if (s) s->SetValue(v); }, to, seconds,
      &slider);
}

}  // namespace pc
