// Button, Slider and Toggle.
#include <algorithm>
#include <cmath>

#include "platform/ui.h"

namespace pc {

// --- Button ---

bool Button::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

Graphic* Button::TargetGraphic() const {
  // An assigned target wins over the object's own Image; either may be missing, so callers check
  // for null.
  if (auto* g = target_.Get()) return g;
  return GetComponent<Image>();
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

bool Button::Press() {
  if (!IsInteractable()) return false;
  // A press made this way has no pointer-up to end it, so the pressed look lasts 0.12 seconds,
  // which Update counts down.
  keyPressLeft_ = 0.12f;
  // A zero step changes the tint at once but leaves the scale for Update to ease.
  ApplyVisuals(0);
  onClick.Invoke();
  return true;
}

void Button::OnPointerDown(const PointerEvent&) {
  pressed_ = IsInteractable();
  ApplyVisuals(0);
}

void Button::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
  ApplyVisuals(0);
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::Update() {
  const float dt = time().unscaledDeltaTime;
  keyPressLeft_ = std::max(keyPressLeft_ - dt, 0.0f);
  ApplyVisuals(dt);
}

// Drops any hold and half-finished easing, so the button does not come back still pressed or
// shrunken.
void Button::OnDisable() {
  pressed_ = false;
  keyPressLeft_ = 0;
  visualScale_ = 1;
  if (auto* g = TargetGraphic()) g->SetTint(colors_.normal);
}

void Button::ApplyVisuals(float dt) {
  bool on = IsInteractable();
  const bool held = pressed_ || keyPressLeft_ > 0;
  // Disabled wins over held, so a button switched off in mid-press shows its disabled colour while
  // its scale eases back to 1.
  if (auto* g = TargetGraphic()) g->SetTint(!on ? colors_.disabled : held ? colors_.pressed : colors_.normal);
  float goal = held && on ? pressScale_ : 1.0f;
  // Eases in a few frames; real time so that slow motion does not make the press sluggish.
  float k = dt > 0 ? 1.0f - std::exp(-dt * 30.0f) : 0.0f;
  // Covers the same share of the gap per unit of time at any frame rate: at dt = 1/60, k is 1 -
  // e^-0.5, about 0.39.
  visualScale_ += (goal - visualScale_) * k;
  // Easing alone only nears the goal, so the last thousandth is snapped.
  if (std::fabs(goal - visualScale_) < 1e-3f) visualScale_ = goal;
}

// --- Slider ---

void Slider::Awake() { UpdateVisuals(); }

float Slider::Clamp(float v) const {
  // The limits may be given in reverse, but std::clamp needs them in order.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  // An unchanged value still redraws because the range may have moved: 5 sits at 0.5 in 0..10 but
  // at 0.25 in 0..20. No event fires.
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  min_ = v;
  // Setting the old value again fits it to the new range and notifies only if that changed it.
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetWholeNumbers(bool w) {
  wholeNumbers_ = w;
  Set(value_, true);
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero.
  if (std::fabs(max_ - min_) < 1e-9f) return 0;
  // Reversed limits work too, as both signs flip: 8 between min 10 and max 0 gives -2 / -10 = 0.2.
  return math::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) { SetValue(math::Lerp(min_, max_, math::Clamp01(t))); }

void Slider::SetFillRect(RectTransform* fill) {
  fill_ = fill ? fill->RefAs<RectTransform>() : Ref<RectTransform>{};
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
  handle_ = handle ? handle->RefAs<RectTransform>() : Ref<RectTransform>{};
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float t = NormalizedValue();
  bool horizontal = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
  bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  if (auto* fill = fill_.Get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    if (horizontal) {
      // The fill grows from the starting edge: at t = 0.25, right to left spans 0.75..1.
      if (reversed) lo.x = 1 - t; else hi.x = t;
    } else {
      if (reversed) lo.y = 1 - t; else hi.y = t;
    }
    fill->SetAnchors(lo, hi);
  }
  if (auto* handle = handle_.Get()) {
    float at = reversed ? 1 - t : t;
    // Equal anchors along the axis pin the handle to one point, while 0..1 stretches it across.
    if (horizontal) handle->SetAnchors({at, 0}, {at, 1});
    else handle->SetAnchors({0, at}, {1, at});
  }
}

void Slider::DragTo(Vec2 screen) {
  RectTransform* area = nullptr;
  // Anchors are fractions of the parent's rect, so the pointer is measured in that same rect: the
  // handle's parent first, then the fill's, then the slider's own.
  if (auto* h = handle_.Get(); h && h->transform().Parent()) area = h->transform().Parent()->object().GetComponent<RectTransform>();
  if (!area) if (auto* f = fill_.Get(); f && f->transform().Parent()) area = f->transform().Parent()->object().GetComponent<RectTransform>();
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  auto local = area->ScreenToLocal(screen);
  if (!local) return;
  pc::Rect r = area->GetRect();
  bool horizontal = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
  bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  float span = horizontal ? r.width : r.height;
  if (span <= 0) return;
  // With r.x = -100 and width 200, a local x of -50 gives 0.25, or 0.75 once reversed.
  float t = horizontal ? (local->x - r.x) / span : (local->y - r.y) / span;
  t = math::Clamp01(t);
  SetNormalizedValue(reversed ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
  if (interactable_ && CanvasGroup::AllowsInteraction(gameObject())) DragTo(e.position);
}

void Slider::OnPointerDrag(const PointerEvent& e) {
  if (interactable_ && CanvasGroup::AllowsInteraction(gameObject())) DragTo(e.position);
}

// --- Toggle ---

void Toggle::SetIsOn(bool on) {
  // Stopping here also ends the loop when a listener sets the same state again.
  if (on == on_) return;
  on_ = on;
  Refresh();
  onValueChanged.Invoke(on_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  // Unlike SetIsOn, this refreshes the graphic even when the state is unchanged.
  on_ = on;
  Refresh();
}

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g ? g->RefAs<Graphic>() : Ref<Graphic>{};
  Refresh();
}

void Toggle::Refresh() {
  if (auto* g = graphic_.Get()) g->SetEnabled(on_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (interactable_ && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject())) SetIsOn(!on_);
}

}  // namespace pc
