// Keyboard focus: the screen in front, its buttons in reading order, Tab and
// the arrows moving the focus, Enter and Space pressing, and the focus ring.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/ui.h"

namespace pc {

namespace {

constexpr int kRingSortOrder = 30000;       // over every canvas, alerts too
constexpr float kRingGap = 12;              // canvas units between a button and its ring
constexpr float kRingWidth = 8;
constexpr float kHaloWidth = 6;             // dark edge round the ring, for light buttons
constexpr Color kRingColor = Color::Hex(0xFFD23F);
constexpr Color kHaloColor{0, 0, 0, 0.55f};

CanvasGroup* EnabledGroup(const SceneObject& o) {
  auto* g = o.GetComponent<CanvasGroup>();
  return g && g->Enabled() ? g : nullptr;
}

bool IsRootCanvasObject(const SceneObject& o) {
  auto* c = o.GetComponent<Canvas>();
  if (!c || !c->Enabled()) return false;
  for (Transform* t = o.transform().Parent(); t; t = t->Parent())
    if (t->object().GetComponent<Canvas>()) return false;
  return true;
}

/// A canvas group with no group above it: the root of a screen or a popup.
bool IsTopLevelGroup(const SceneObject& o) {
  if (!EnabledGroup(o)) return false;
  for (Transform* t = o.transform().Parent(); t; t = t->Parent())
    if (EnabledGroup(t->object())) return false;
  return true;
}

bool IsEnter(const Input& in) { return in.KeyWentDown("Return") || in.KeyWentDown("Keypad Enter"); }

/// Buttons with their screen rects, for ordering and moving.
struct Placed {
  Button* button;
  Rect rect;
};

/// Rows top to bottom (a row: whatever starts within the first one's height
/// below its top centre), each left to right.
void ReadingOrder(std::vector<Placed>& placed) {
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.rect.Center().y > b.rect.Center().y; });
  for (size_t start = 0; start < placed.size();) {
    const Rect& lead = placed[start].rect;
    size_t end = start + 1;
    while (end < placed.size() && placed[end].rect.Center().y >= lead.Center().y - lead.height * 0.5f) ++end;
    std::stable_sort(placed.begin() + static_cast<long>(start), placed.begin() + static_cast<long>(end),
                     [](const Placed& a, const Placed& b) { return a.rect.Center().x < b.rect.Center().x; });
    start = end;
  }
}

/// The nearest button from `from` in direction `dir` (screen pixels, y up):
/// among those within 45 degrees of it if any, else among all that lie that
/// way, the one closest with straight ahead counting double. nullptr when
/// nothing lies that way.
Button* Nearest(const std::vector<Placed>& placed, const Placed& from, Vec2 dir) {
  Button* best = nullptr;
  bool bestInCone = false;
  float bestScore = std::numeric_limits<float>::max();
  for (const Placed& p : placed) {
    if (p.button == from.button) continue;
    const Vec2 d = p.rect.Center() - from.rect.Center();
    const float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1) continue;
    const float across = std::fabs(d.x * dir.y - d.y * dir.x);
    const bool inCone = along >= across;
    const float score = along + 2 * across;
    if ((inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
      best = p.button;
      bestInCone = inCone;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

SceneObject* Ui::FocusScope() const {
  SceneObject* front = nullptr;
  const SceneObject* ring = ringCanvas_.Get();
  // Pre-order is draw order, so the last screen met is the one in front.
  auto visit = [&](auto&& self, SceneObject& o, bool underGroup, float alpha, bool interactable) -> void {
    if (!o.ActiveSelf()) return;
    CanvasGroup* group = EnabledGroup(o);
    if (group) {
      alpha *= group->Alpha();
      interactable = interactable && group->Interactable();
      if (!group->BlocksRaycasts()) return;
    }
    if (alpha <= 0) return;
    const bool scope = (group && !underGroup) || IsRootCanvasObject(o);
    if (scope && interactable) front = &o;
    for (Transform* child : o.transform().Children()) self(self, child->object(), underGroup || group, alpha, interactable);
  };
  for (Canvas* c : SortedCanvases())
    if (&c->gameObject() != ring && c->Def().keyboardFocus) visit(visit, c->gameObject(), false, 1.0f, true);
  return front;
}

bool Ui::IsFocusable(const Button& b) const {
  const SceneObject& o = b.gameObject();
  if (!o.ActiveInHierarchy() || o.IsDestroyed() || !b.IsInteractable()) return false;
  if (!CanvasGroup::AllowsRaycasts(o) || CanvasGroup::EffectiveAlpha(o) <= 0) return false;
  auto* rect = o.GetComponent<RectTransform>();
  if (!rect) return false;
  const Rect r = rect->ScreenRect();
  const ScreenInfo& screen = world_->screen();
  const Vec2 c = r.Center();
  return r.width > 0 && r.height > 0 && c.x >= 0 && c.y >= 0 && c.x <= static_cast<float>(screen.width) &&
         c.y <= static_cast<float>(screen.height);
}

std::vector<Button*> Ui::FocusableButtons() const {
  std::vector<Placed> placed;
  SceneObject* scope = FocusScope();
  if (!scope) return {};
  // A screen inside this one (a root canvas holds its screens) keeps its own buttons.
  auto visit = [&](auto&& self, SceneObject& o, bool top) -> void {
    if (!o.ActiveSelf() || (!top && IsTopLevelGroup(o))) return;
    if (auto* b = o.GetComponent<Button>(); b && IsFocusable(*b))
      placed.push_back({b, o.GetComponent<RectTransform>()->ScreenRect()});
    for (Transform* child : o.transform().Children()) self(self, child->object(), false);
  };
  visit(visit, *scope, true);
  ReadingOrder(placed);
  std::vector<Button*> out;
  for (const Placed& p : placed) out.push_back(p.button);
  return out;
}

Button* Ui::DefaultButton() const {
  for (Button* b : FocusableButtons())
    if (b->IsDefault()) return b;
  return nullptr;
}

Button* Ui::FocusedButton() const {
  Button* b = focus_.Get();
  if (!b) return nullptr;
  const auto buttons = FocusableButtons();
  return std::find(buttons.begin(), buttons.end(), b) != buttons.end() ? b : nullptr;
}

void Ui::SetFocus(Button* button) {
  focus_ = button ? button->RefAs<Button>() : Ref<Button>{};
  ringShown_ = button != nullptr;
}

std::optional<Rect> Ui::FocusRingRect() const {
  if (!ringShown_) return std::nullopt;
  Button* b = FocusedButton();
  if (!b) return std::nullopt;
  auto* rect = b->GetComponent<RectTransform>();
  const float gap = kRingGap * rect->PixelsPerUnit();
  const Rect r = rect->ScreenRect();
  return Rect{r.x - gap, r.y - gap, r.width + 2 * gap, r.height + 2 * gap};
}

void Ui::ReadKeys() {
  Input& in = world_->input();
  const Vec2 centre{static_cast<float>(world_->screen().width) * 0.5f,
                    static_cast<float>(world_->screen().height) * 0.5f};
  if (in.KeyWentDown("Space") && !spaceTap_) {
    if (DefaultButton()) {
      spacePress_ = true;  // pressed in step 4: the focused button, else the main one
    } else {
      // A screen with no main button is all tap target: Space is a finger at its centre.
      in.PointerDown(centre);
      spaceTap_ = true;
      tapMadeHere_ = true;
    }
  }
  if (in.KeyWentUp("Space") && spaceTap_) {
    in.PointerUp(centre);
    spaceTap_ = false;
  }
}

void Ui::ProcessKeys() {
  Input& in = world_->input();
  const bool tab = in.KeyWentDown("Tab");
  const Vec2 arrows[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
  const char* arrowKeys[] = {"Left", "Right", "Up", "Down"};
  int arrow = -1;
  for (int i = 0; i < 4; ++i)
    if (in.KeyWentDown(arrowKeys[i])) arrow = i;
  const bool press = IsEnter(in) || std::exchange(spacePress_, false);
  // Most frames: no key, no ring to keep in step.
  if (!tab && arrow < 0 && !press && !ringShown_) return;

  Button* focused = FocusedButton();
  // The screen changed under a keyboard player: the new one's main button takes the ring.
  if (ringShown_ && !focused) {
    focused = DefaultButton();
    focus_ = focused ? focused->RefAs<Button>() : Ref<Button>{};
  }
  if (tab || arrow >= 0) {
    const auto buttons = FocusableButtons();
    if (!buttons.empty()) {
      Button* next = nullptr;
      if (!focused) {
        next = DefaultButton();
        if (!next) next = tab && in.ShiftHeld() ? buttons.back() : buttons.front();
      } else if (tab) {
        const auto at = std::find(buttons.begin(), buttons.end(), focused) - buttons.begin();
        const auto n = static_cast<long>(buttons.size());
        next = buttons[static_cast<size_t>((at + (in.ShiftHeld() ? n - 1 : 1)) % n)];
      } else {
        std::vector<Placed> placed;
        for (Button* b : buttons) placed.push_back({b, b->GetComponent<RectTransform>()->ScreenRect()});
        const Placed from{focused, focused->GetComponent<RectTransform>()->ScreenRect()};
        next = Nearest(placed, from, arrows[arrow]);
        if (!next) next = focused;  // nothing that way: stay
      }
      SetFocus(next);
      focused = next;
    }
  }
  if (press) {
    Button* target = focused ? focused : DefaultButton();
    if (target) target->Press();
  }
}

void Ui::PlaceFocusRing() {
  const std::optional<Rect> ring = FocusRingRect();
  if (!ring && !ringCanvas_.Get()) return;
  if (!ringCanvas_.Get()) {
    Canvas& canvas = CreateCanvas(*world_, "FocusRingCanvas", {.sortOrder = kRingSortOrder});
    auto& halo = CreateUiObject(*world_, "FocusRingHalo", &canvas.transform());
    halo.gameObject().AddComponent<Image>(
        Image::Def{.color = Color::Clear(), .borderWidth = kHaloWidth + kRingWidth + kHaloWidth,
                   .borderColor = kHaloColor, .raycastTarget = false});
    auto& line = CreateUiObject(*world_, "FocusRing", &halo.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1},
                                                                          .sizeDelta = {-2 * kHaloWidth, -2 * kHaloWidth}});
    line.gameObject().AddComponent<Image>(Image::Def{.color = Color::Clear(), .borderWidth = kRingWidth,
                                                     .borderColor = kRingColor, .raycastTarget = false});
    ringCanvas_ = canvas.gameObject().GetRef();
    ringHalo_ = halo.gameObject().GetRef();
    ringLine_ = line.gameObject().GetRef();
  }
  SceneObject* canvasObject = ringCanvas_.Get();
  SceneObject* halo = ringHalo_.Get();
  SceneObject* line = ringLine_.Get();
  if (!canvasObject || !halo || !line) return;
  canvasObject->SetActive(ring.has_value());
  if (!ring) return;
  Canvas* canvas = canvasObject->GetComponent<Canvas>();
  canvas->FitToScreen(world_->screen().width, world_->screen().height);
  const float scale = canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1;
  auto* haloRect = halo->GetComponent<RectTransform>();
  haloRect->SetSizeDelta(ring->Size() / scale + Vec2{2 * kHaloWidth, 2 * kHaloWidth});
  haloRect->transform().SetPosition({ring->Center().x, ring->Center().y, 0});
  // Round like the button it rings (its corners, grown by the gap).
  float radius = 0;
  if (Button* b = FocusedButton())
    if (auto* img = dynamic_cast<Image*>(b->TargetGraphic())) radius = img->CornerRadius();
  if (radius > 0) radius += kRingGap;
  halo->GetComponent<Image>()->SetCornerRadius(radius > 0 ? radius + kHaloWidth : 0);
  line->GetComponent<Image>()->SetCornerRadius(radius);
  line->GetComponent<RectTransform>()->SyncLayout();
}

}  // namespace pc
