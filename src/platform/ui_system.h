#pragma once
// The UI system: lays out every canvas, raycasts the pointer and delivers its
// events, and hands the draw list to the renderer.
//
// Rules of use:
// - The Ui system (class Ui) joins the frame loop: in Update (step 4) it lays
//   out, raycasts the pointer and delivers events; in Render (step 5) it
//   builds the draw list and submits it to the renderer. Register it before
//   the renderer. Headless, everything but the drawing works the same.
// - Raycasts see what a tap would reach: active, enabled graphics that take
//   rays, inside every RectMask above, under no canvas group that stops
//   blocking rays, front-most first.
// - The keyboard works on the screen in front (FocusScope): Tab and
//   Shift+Tab step the focus through its buttons in reading order, the arrow
//   keys move it to the nearest button that way, Enter presses the focused
//   button or, with none, the screen's default button (Button::SetIsDefault).
//   Space presses them too on a screen that has a default button; on a screen
//   without one it is a tap at the screen's centre, down and up with the key
//   (a screen that is all tap target, like a game's play screen). A ring is
//   drawn round the focused button once the keyboard has moved the focus;
//   using the pointer takes it away. Space's tap is made in step 1, so that
//   components see it in their Update; the other keys act in step 4, before
//   pointer events.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui_canvas.h"
#include "platform/ui_graphics.h"

namespace pc {

/// One raycast hit.
struct UiHit {
  SceneObject* object = nullptr;
  Graphic* graphic = nullptr;
  Vec2 screenPosition{};
};

/// Counters of the last built draw list.
struct UiStats {
  int graphics = 0;     ///< graphics drawn
  int drawCalls = 0;    ///< commands in the list
  int vertices = 0;
  int triangles = 0;
};

/// The UI as a service (services().ui) and a frame-loop system.
class Ui : public System {
 public:
  explicit Ui(World& world);
  ~Ui() override;
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  World& world() const { return *world_; }

  // --- Raycasts ---
  /// Every graphic under a screen point that takes rays, front-most first:
  /// active, enabled, raycastTarget, inside every RectMask above, and no
  /// canvas group above with blocksRaycasts off.
  std::vector<UiHit> RaycastAll(Vec2 screen) const;
  /// RaycastAll at the pointer's position.
  std::vector<UiHit> RaycastPointer() const;
  /// Some hit under the pointer is on layer "UI".
  bool IsPointerOverUi() const;
  /// The first hit on layer "UI" under a point / the pointer, or nullptr.
  SceneObject* ObjectAt(Vec2 screen) const;
  SceneObject* ObjectUnderPointer() const;

  // --- Finding ---
  /// First active UI object (with a RectTransform) of this name, or nullptr.
  SceneObject* FindUiObject(std::string_view name) const;
  /// Screen centre of the named UI object when a tap there would reach it:
  /// active, its canvas groups interactable, and it (or a child of it) is the
  /// front-most hit at its centre. nullopt otherwise.
  std::optional<Vec2> LocateClickable(std::string_view name) const;
  /// Installs LocateClickable as the automation "click" locator. The
  /// constructor does it; the newest Ui wins and clears it when destroyed.
  void RegisterAutomationLocator();

  // --- Keyboard focus ---
  /// The screen in front: of the root canvases and top-level canvas groups
  /// (those with no group above them) that are active, visible, interactable
  /// and block rays, the one drawn last; canvases made with keyboardFocus
  /// false are passed over. nullptr when there is none.
  SceneObject* FocusScope() const;
  /// The buttons the keyboard can reach on the screen in front, in reading
  /// order (rows top to bottom, each row left to right): active, interactable,
  /// visible, on screen, and not part of another screen inside it.
  std::vector<Button*> FocusableButtons() const;
  /// The first default button among FocusableButtons(), or nullptr.
  Button* DefaultButton() const;
  /// The focused button while the keyboard can still reach it; nullptr otherwise.
  Button* FocusedButton() const;
  /// Focuses `button` and shows the ring; nullptr clears the focus.
  void SetFocus(Button* button);
  /// Where the focus ring is drawn (screen pixels) while it shows; nullopt otherwise.
  std::optional<Rect> FocusRingRect() const;
  /// Step 1: Space's tap on a screen without a default button (PollEvents calls it).
  void ReadKeys();
  /// Step 4: focus moves and presses (Update calls it, before the pointer).
  void ProcessKeys();

  // --- Coordinates ---
  /// A world point on the canvas as the meter places things: projected by
  /// `camera` to the viewport (vx, vy in 0..1), then
  /// (vx * W - W / 2, vy * H - H / 2) with W x H the size of `root`.
  static Vec2 WorldToCanvas(const Camera& camera, Vec3 world, const RectTransform& root);

  // --- Frame ---
  /// Fits canvases to the screen and brings every rect in line. Walks the
  /// trees only when something a layout reads (sizes, anchors, pivots, the
  /// tree's shape, the screen, the canvases) changed since the last walk.
  void Layout();
  /// Builds the draw list of every active canvas into `out` (cleared first).
  void BuildDrawList(UiDrawList& out);
  /// The list built by the last Render (empty headless).
  const UiDrawList& DrawList() const { return list_; }
  const UiStats& LastStats() const { return stats_; }
  /// Delivers this frame's pointer edges from World::input() (Update calls it).
  void ProcessPointer();

  void PollEvents(World&) override;
  void Update(World&) override;
  void Render(World&) override;

 private:
  World* world_;
  UiDrawList list_;
  UiStats stats_{};
  Ref<SceneObject> pressObject_;   // handler object that got the down
  Vec2 pressPosition_{};
  Vec2 lastPointer_{};
  // Keyboard focus (ui_focus.cpp).
  Ref<Button> focus_;
  bool ringShown_ = false;     // the keyboard moved the focus since the pointer was last used
  bool spaceTap_ = false;      // Space is down as a tap at the centre
  bool spacePress_ = false;    // Space went down on a screen with a default button
  bool tapMadeHere_ = false;   // this frame's pointer down is Space's tap, not the pointer's
  Ref<SceneObject> ringCanvas_, ringHalo_, ringLine_;
  // What the last layout walk read; the next walk waits until one of them moves.
  struct LayoutStamp {
    uint64_t sizes = 0, hierarchy = 0, components = 0;
    int width = 0, height = 0;
    std::vector<Canvas*> canvases;
    bool operator==(const LayoutStamp&) const = default;
  };
  LayoutStamp laidOut_;
  void PlaceFocusRing();
  bool IsFocusable(const Button& button) const;
  std::vector<Canvas*> SortedCanvases() const;
  void HandleDown(Vec2 pos);
  void HandleUp(Vec2 pos);
  void HandleDrag(Vec2 pos);
};

}  // namespace pc
