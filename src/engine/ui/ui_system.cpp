// The UI system: layout, raycasts, pointer events and the draw list.
#include <algorithm>
#include <cmath>

#include "engine/core/world_impl.h"
#include "engine/ui/font_library.h"
#include "engine/ui/layout_epoch.h"
#include "engine/ui/ui_mesh.h"
#include "platform/automation.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace pc {

using ui_detail::FontLibrary;

namespace {

// What the walks need from one object's components, gathered in one pass.
struct NodeParts {
  RectTransform* rect = nullptr;
  CanvasGroup* group = nullptr;
  bool mask = false;
  Button* button = nullptr;
  // The first four graphics in component order; further ones are neither drawn nor hit.
  Graphic* graphics[4] = {};
  int graphicCount = 0;
};

// The first RectTransform wins, but the last enabled group and the last button do. A disabled
// group is left out, so callers can treat a null group as having no effect.
NodeParts Gather(const SceneObject& o) {
  NodeParts p;
  for (auto& c : o.Components()) {
    Component* comp = c.get();
    if (auto* r = dynamic_cast<RectTransform*>(comp)) {
      if (!p.rect) p.rect = r;
    } else if (auto* g = dynamic_cast<Graphic*>(comp)) {
      if (p.graphicCount < 4) p.graphics[p.graphicCount++] = g;
    } else if (auto* cg = dynamic_cast<CanvasGroup*>(comp)) {
      if (cg->Enabled()) p.group = cg;
    } else if (auto* b = dynamic_cast<Button*>(comp)) {
      p.button = b;
    } else if (dynamic_cast<RectMask*>(comp)) {
      p.mask = p.mask || comp->Enabled();
    }
  }
  return p;
}

// A canvas below another one, even a disabled one, is not a root; the walks reach it as part of
// its parent's tree.
bool IsRootCanvas(const Canvas& c) {
  for (Transform* t = c.transform().Parent(); t; t = t->Parent())
    if (t->object().GetComponent<Canvas>()) return false;
  return true;
}

// Screen-space bounding box of the mapped corners, so a rotated mask clips to the upright box
// around it. Edges round outwards to keep partly covered pixels: 10.4 to 20.2 becomes x 10, width
// 11.
ScissorRect ScissorOf(const Mat4& m, const Rect& r) {
  auto at = [&](float x, float y) { return Vec2{m.m[0] * x + m.m[4] * y + m.m[12], m.m[1] * x + m.m[5] * y + m.m[13]}; };
  Vec2 c[4] = {at(r.x, r.y), at(r.x + r.width, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height)};
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  int ix0 = static_cast<int>(std::floor(x0)), iy0 = static_cast<int>(std::floor(y0));
  return {ix0, iy0, std::max(0, static_cast<int>(std::ceil(x1)) - ix0), std::max(0, static_cast<int>(std::ceil(y1)) - iy0), true};
}

// The object that takes pointer events for a hit: the hit itself or its
// nearest parent with an active, enabled PointerHandler.
SceneObject* HandlerObject(SceneObject* hit) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->Parent())
    for (auto& c : t->object().Components())
      if (dynamic_cast<PointerHandler*>(c.get()) && c->IsActiveAndEnabled()) return &t->object();
  return nullptr;
}

template <class Fn>
void Deliver(SceneObject* target, Fn&& fn) {
  if (!target) return;
  // Collected before the calls, since a handler may add or remove components and upset a loop over
  // the live list. The active check is made again before each call because an earlier handler may
  // have switched a later one off.
  std::vector<Component*> handlers;
  for (auto& c : target->Components())
    if (dynamic_cast<PointerHandler*>(c.get())) handlers.push_back(c.get());
  for (Component* c : handlers)
    if (c->IsActiveAndEnabled()) fn(*dynamic_cast<PointerHandler*>(c));
}

// Parents first, each node handing its rect down so children skip the lookup.
void SyncTree(Transform& t, RectTransform* rect) {
  for (Transform* child : t.Children()) {
    RectTransform* r = child->object().GetComponent<RectTransform>();
    // A child without a RectTransform passes null on to its own children, not the rect of a more
    // distant ancestor.
    if (r) r->SyncLayout(rect);
    SyncTree(*child, r);
  }
}

void SyncTree(Transform& root) {
  RectTransform* r = root.object().GetComponent<RectTransform>();
  if (r) r->SyncLayout();
  SyncTree(root, r);
}

}  // namespace

// The Ui whose locator the automation registry holds; a later Ui takes over.
static Ui* g_locatorOwner = nullptr;

Ui::Ui(World& world) : world_(&world) { RegisterAutomationLocator(); }

Ui::~Ui() {
  // The locator captures this Ui, so it has to go before the Ui does. If a later Ui has registered
  // since, clearing it here would remove that one's locator instead.
  if (g_locatorOwner == this) {
    automation::SetUiObjectLocator({});
    g_locatorOwner = nullptr;
  }
}

std::vector<Canvas*> Ui::SortedCanvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : world_->FindComponents<Canvas>())
    if (c->Enabled() && IsRootCanvas(*c)) out.push_back(c);
  // Ascending, so the canvas with the highest sort order is drawn last, in front. The stable sort
  // keeps canvases of equal order as the world listed them, so they don't swap between frames.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->SortOrder() < b->SortOrder(); });
  return out;
}

// --- Layout ---

void Ui::Layout() {
  const ScreenInfo& screen = world_->screen();
  std::vector<Canvas*> canvases = SortedCanvases();
  for (Canvas* c : canvases) c->FitToScreen(screen.width, screen.height);
  // A walk right after another with nothing changed in between moves no
  // rect (Update lays out, then Render again after LateUpdate): skip it.
  const World::Impl& im = world_->impl();
  // The stamp is taken after FitToScreen, so epoch changes made there count, and before the walk,
  // so changes made during the walk lead to another one next time. The canvas list is part of it
  // because a new order or a switched-off canvas matters too.
  LayoutStamp now{ui_detail::LayoutEpoch(), im.hierarchyEpoch, im.componentEpoch, screen.width, screen.height,
                  std::move(canvases)};
  if (now == laidOut_) return;
  for (Canvas* c : now.canvases) SyncTree(c->transform());
  laidOut_ = std::move(now);
}

// --- Raycasts ---

std::vector<UiHit> Ui::RaycastAll(Vec2 screen) const {
  std::vector<UiHit> hits;
  auto visit = [&](auto&& self, const SceneObject& o) -> void {
    if (!o.ActiveSelf()) return;
    NodeParts parts = Gather(o);
    // Drops the whole subtree, so a child group that does block raycasts can't bring itself back.
    if (parts.group && !parts.group->BlocksRaycasts()) return;
    // A point outside the mask also misses the masked object's own graphics, in line with how
    // drawing clips them.
    if (parts.mask && parts.rect && !parts.rect->ContainsScreenPoint(screen)) return;
    std::optional<Vec2> local;
    for (int i = 0; i < parts.graphicCount; ++i) {
      Graphic* g = parts.graphics[i];
      if (!g->Enabled() || !g->RaycastTarget() || !parts.rect) continue;
      if (!local) local = parts.rect->ScreenToLocal(screen);
      if (local && g->HitTest(*local)) {
        // One hit per object is enough, however many of its graphics lie under the point.
        hits.push_back({const_cast<SceneObject*>(&o), g, screen});
        break;
      }
    }
    for (Transform* child : o.transform().Children()) self(self, child->object());
  };
  for (Canvas* c : SortedCanvases()) visit(visit, c->gameObject());
  // The walk follows draw order, parents before children and back canvases first; reversed, the
  // front-most hit comes first, which the callers taking hits.front() rely on.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

std::vector<UiHit> Ui::RaycastPointer() const { return RaycastAll(world_->input().Pointer().position); }

bool Ui::IsPointerOverUi() const { return ObjectUnderPointer() != nullptr; }

SceneObject* Ui::ObjectAt(Vec2 screen) const {
  // Hits on other layers are passed over, so this can return an object behind the front-most hit.
  // HandleDown takes the front hit whatever its layer.
  for (const UiHit& h : RaycastAll(screen))
    if (h.object->Layer() == Layers::kUI) return h.object;
  return nullptr;
}

SceneObject* Ui::ObjectUnderPointer() const { return ObjectAt(world_->input().Pointer().position); }

// --- Finding ---

SceneObject* Ui::FindUiObject(std::string_view name) const {
  // The bot asks this for every button it might press, every frame: through
  // the world's index of names, not a walk of every object.
  return world_->FindObject(name, [](const SceneObject& o) {
    return o.ActiveInHierarchy() && o.GetComponent<RectTransform>() != nullptr;
  });
}

std::optional<Vec2> Ui::LocateClickable(std::string_view name) const {
  SceneObject* o = FindUiObject(name);
  if (!o || o->IsDestroyed() || !CanvasGroup::AllowsInteraction(*o) || !CanvasGroup::AllowsRaycasts(*o)) return std::nullopt;
  if (auto* b = o->GetComponent<Button>(); b && !b->IsInteractable()) return std::nullopt;
  if (auto* s = o->GetComponent<Slider>(); s && !s->Interactable()) return std::nullopt;
  if (auto* t = o->GetComponent<Toggle>(); t && !t->Interactable()) return std::nullopt;
  // Not null: FindUiObject accepts only objects with a RectTransform.
  auto* rect = o->GetComponent<RectTransform>();
  Vec2 centre = rect->LocalToScreen(rect->GetRect().Center());
  const ScreenInfo& screen = world_->screen();
  if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(screen.width) || centre.y > static_cast<float>(screen.height))
    return std::nullopt;
  auto hits = RaycastAll(centre);
  if (hits.empty()) return std::nullopt;
  // Reachable only when the front-most thing there is the object or inside it.
  for (Transform* t = &hits.front().object->transform(); t; t = t->Parent())
    if (&t->object() == o) return centre;
  return std::nullopt;
}

void Ui::RegisterAutomationLocator() {
  automation::SetUiObjectLocator([this](std::string_view name) { return LocateClickable(name); });
  g_locatorOwner = this;
}

// --- Coordinates ---

Vec2 Ui::WorldToCanvas(const Camera& camera, Vec3 world, const RectTransform& root) {
  Vec3 vp = camera.WorldToViewportPoint(world);
  Vec2 size = root.Size();
  // Moves the origin from the viewport's corner to the canvas centre: at width 1000, a viewport x
  // of 0.75 gives 750 - 500 = 250.
  return {vp.x * size.x - size.x * 0.5f, vp.y * size.y - size.y * 0.5f};
}

// --- Pointer ---

void Ui::HandleDown(Vec2 pos) {
  auto hits = RaycastAll(pos);
  SceneObject* hit = hits.empty() ? nullptr : hits.front().object;
  SceneObject* target = HandlerObject(hit);
  // The press belongs to the handling object, often a parent of the graphic hit, while the event
  // carries the hit itself. A null target clears the old press.
  pressObject_ = target ? target->GetRef() : Ref<SceneObject>{};
  pressPosition_ = pos;
  lastPointer_ = pos;
  PointerEvent e{pos, pos, hit ? hit->GetRef() : Ref<SceneObject>{}};
  Deliver(target, [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void Ui::HandleUp(Vec2 pos) {
  SceneObject* pressed = pressObject_.Get();
  // Cleared before the handlers run, so the press is already over if one of them calls back into
  // the Ui.
  pressObject_.Reset();
  if (!pressed) return;
  auto hits = RaycastAll(pos);
  SceneObject* hit = hits.empty() ? nullptr : hits.front().object;
  PointerEvent e{pos, pressPosition_, hit ? hit->GetRef() : Ref<SceneObject>{}};
  // The release goes to the pressed object wherever the pointer is now; a click needs the release
  // to resolve to that same object. OnPointerUp may destroy it, hence the check before the click.
  Deliver(pressed, [&](PointerHandler& h) { h.OnPointerUp(e); });
  if (HandlerObject(hit) == pressed && !pressed->IsDestroyed())
    Deliver(pressed, [&](PointerHandler& h) { h.OnPointerClick(e); });
}

void Ui::HandleDrag(Vec2 pos) {
  SceneObject* pressed = pressObject_.Get();
  if (!pressed) return;
  // No raycast is made while dragging, so the event's hit object is left empty.
  PointerEvent e{pos, pressPosition_, {}};
  Deliver(pressed, [&](PointerHandler& h) { h.OnPointerDrag(e); });
}

void Ui::ProcessPointer() {
  const PointerState& p = world_->input().Pointer();
  // The pointer (not Space's tap) puts the keyboard's focus and ring away.
  if (p.wentDown && !tapMadeHere_) {
    ringShown_ = false;
    focus_.Reset();
  }
  // ReadKeys sets this when Space acts as a finger; it covers a single Update, so the next real
  // press hides the ring again.
  tapMadeHere_ = false;
  if (p.wentDown && p.wentUp && p.pressed) {
    // Released and pressed again within one frame: finish the old press first.
    HandleUp(p.position);
    HandleDown(p.position);
  } else {
    // Down before up, so a quick tap that starts and ends within one frame still makes a click.
    if (p.wentDown) HandleDown(p.position);
    if (p.wentUp) HandleUp(p.position);
  }
  // The frame of the press itself sends no drag, nor does a pointer that hasn't moved.
  if (p.pressed && !p.wentDown && pressObject_ && !(p.position == lastPointer_)) HandleDrag(p.position);
  lastPointer_ = p.position;
}

// --- Drawing ---

void Ui::BuildDrawList(UiDrawList& out) {
  FontLibrary& fonts = FontLibrary::Get();
  // Glyphs met for the first time may grow the atlas, which moves every uv;
  // build again in that rare case so the whole list agrees.
  for (int attempt = 0; attempt < 2; ++attempt) {
    out.Clear();
    stats_ = {};
    const int atlasHeight = fonts.Atlas().Height();
    UiMesh mesh(out, fonts.Atlas(), fonts.WhiteUv());
    for (Canvas* canvas : SortedCanvases()) {
      const float canvasScale = canvas->ScaleFactor();
      auto visit = [&](auto&& self, const SceneObject& o, const Mat4& parent, float alpha, ScissorRect clip,
                       bool root) -> void {
        if (!o.ActiveSelf()) return;
        NodeParts parts = Gather(o);
        const Transform& t = o.transform();
        // Children build on the matrix handed down instead of their own LocalToWorld, because it
        // includes a parent button's visual scale, which is not stored in the transforms.
        Mat4 m = root ? t.LocalToWorld() : parent * Mat4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
        if (parts.button && parts.button->VisualScale() != 1.0f) {
          float s = parts.button->VisualScale();
          m = m * Mat4::TRS({}, {}, {s, s, 1});
        }
        if (parts.group) alpha *= parts.group->Alpha();
        // Group alphas multiply down the tree, 0.5 inside 0.5 giving 0.25, so once the product is
        // zero nothing below can show.
        if (alpha <= 0) return;
        // clip is a copy for this branch, so a mask narrows its own object and descendants but not
        // its siblings. Nested masks intersect.
        if (parts.mask && parts.rect) clip = IntersectScissor(clip, ScissorOf(m, parts.rect->GetRect()));
        for (int i = 0; i < parts.graphicCount; ++i) {
          Graphic* g = parts.graphics[i];
          if (!g->Enabled() || g->Tint().a <= 0) continue;
          mesh.Begin(m, alpha, g->Tint(), clip, canvasScale);
          g->Populate(mesh);
          ++stats_.graphics;
        }
        for (Transform* child : t.Children()) self(self, child->object(), m, alpha, clip, false);
      };
      visit(visit, canvas->gameObject(), Mat4{}, 1.0f, ScissorRect{}, true);
    }
    // Growth shows as a change of height. The second pass finds the glyphs of the first already in
    // the atlas, and clearing the list and stats at the top keeps the first pass out of the
    // result.
    if (fonts.Atlas().Height() == atlasHeight) break;
  }
  stats_.drawCalls = static_cast<int>(out.commands.size());
  stats_.vertices = static_cast<int>(out.vertices.size());
  stats_.triangles = static_cast<int>(out.indices.size() / 3);
}

// --- Frame ---

void Ui::PollEvents(World&) { ReadKeys(); }

void Ui::Update(World&) {
  // Keys and pointer both test screen rects, so layout comes first. The pointer goes last, so a
  // real press in the same frame overrides the focus a key has just set.
  Layout();
  ProcessKeys();
  ProcessPointer();
}

void Ui::Render(World&) {
  // The ring is placed from the focused button's screen rect, so it needs this layout, and it has
  // to be in place before the list is built to be drawn this frame.
  Layout();
  PlaceFocusRing();
  Renderer* renderer = world_->services().renderer;
  if (renderer && !renderer->IsNull()) {
    BuildDrawList(list_);
    renderer->SubmitUi(list_);
  } else {
    // With nothing to draw to, the list and stats are emptied so they don't keep showing an
    // earlier frame.
    list_.Clear();
    stats_ = {};
  }
}

}  // namespace pc
