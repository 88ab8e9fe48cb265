// The local ad network's pictures: test creatives in the game's own toolkit,
// plainly marked as test ads.
#include "engine/ads/ad_overlays.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui.h"

namespace pc {

namespace {

constexpr int kOverSortOrder = 800;      // banner and tile: over the game's screens
constexpr int kFullSortOrder = 900;      // full-screen ads: over those, under an alert
constexpr int kDebuggerSortOrder = 950;  // the debugger: over the ads
constexpr float kBannerHeight = 110;     // canvas units: a phone banner's share of a portrait screen

constexpr Color kInk = Color::Hex(0x15151C);
constexpr Color kBackdrop{0.02f, 0.02f, 0.05f, 0.94f};
constexpr Color kCardTop = Color::Hex(0x3949AB);
constexpr Color kCardBottom = Color::Hex(0x1A1F4F);
constexpr Color kAccent = Color::Hex(0x00BFA5);
constexpr Color kBadge = Color::Hex(0xFFC400);
constexpr Color kTileTop = Color::Hex(0xFF7043);
constexpr Color kTileBottom = Color::Hex(0xAD1457);

/// Seconds shown as whole seconds left, counting 3, 2, 1 (never 0 while waiting).
std::string WholeSecondsLeft(float seconds) {
  // Rounds up, so 2.3 reads 3. The small subtraction keeps float noise from adding a second:
  // 2.00005 becomes 1.99995 and reads 2, not 3. Zero or less is lifted to 1.
  return std::to_string(std::max(1, static_cast<int>(std::ceil(seconds - 1e-4f))));
}

// Creates a UI object holding one text, centred and bold unless told otherwise. Callers that
// change the text later keep a Ref to the returned component; the others drop it.
Text& Label(World& world, const char* name, Transform* parent, const RectDef& def, const std::string& text,
            float size, Color color, TextAnchor align = TextAnchor::MiddleCenter, bool bold = true) {
  auto& r = CreateUiObject(world, name, parent, def);
  return r.gameObject().AddComponent<Text>(
      Text::Def{.text = text, .fontSize = size, .color = color, .alignment = align, .bold = bold});
}

Image& Box(World& world, const char* name, Transform* parent, const RectDef& def, const Image::Def& img) {
  return CreateUiObject(world, name, parent, def).gameObject().AddComponent<Image>(img);
}

// Takes the address of a callback slot instead of a copy. The listener looks into the slot when
// the button is pressed, so an empty slot makes the press do nothing, and the slot must outlive
// the button.
Button& PressButton(World& world, const char* name, Transform* parent, const RectDef& def, Color color,
                    const std::string& caption, float fontSize, Color ink, std::function<void()>* press) {
  // Half the shorter side as radius gives round ends: a 640 by 150 button gets 75, and a 100 by
  // 100 one gets 50, a circle.
  auto& img = Box(world, name, parent, def,
                  {.color = color, .cornerRadius = std::min(def.sizeDelta.x, def.sizeDelta.y) / 2});
  auto& label = CreateUiObject(world, "Label", &img.transform());
  label.Stretch();
  label.gameObject().AddComponent<Text>(Text::Def{.text = caption, .fontSize = fontSize, .color = ink});
  auto& button = img.gameObject().AddComponent<Button>();
  button.onClick.AddListener([press] {
    if (*press) (*press)();
  });
  return button;
}

/// The "TEST AD" mark every creative carries.
void Badge(World& world, Transform* parent, const RectDef& def, float fontSize) {
  // The badge box is no raycast target, so it does not catch presses meant for the banner or tile
  // it sits on. Its radius is half its height, which rounds the ends as long as it is wider than
  // tall.
  auto& badge = Box(world, "TestAdBadge", parent, def, {.color = kBadge, .cornerRadius = def.sizeDelta.y / 2,
                                                          .raycastTarget = false});
  auto& text = CreateUiObject(world, "Label", &badge.transform());
  text.Stretch();
  text.gameObject().AddComponent<Text>(Text::Def{.text = "TEST AD", .fontSize = fontSize, .color = kInk});
}

// Does nothing when the ref resolves to no object, so the Hide methods can be called before
// anything was built. An object already in the wanted state is left alone, which makes repeated
// calls cheap.
void SetActive(const Ref<SceneObject>& ref, bool on) {
  if (SceneObject* o = ref.Get(); o && o->ActiveSelf() != on) o->SetActive(on);
}
// Asks for the state in the hierarchy, not the object's own flag: an active object under an
// inactive parent counts as not shown.
bool IsActive(const Ref<SceneObject>& ref) {
  SceneObject* o = ref.Get();
  return o && o->ActiveInHierarchy();
}

}  // namespace

// Only stores the world and the callbacks. Each canvas is built by the first Show call that needs
// it.
AdOverlays::AdOverlays(World& world, Presses presses) : world_(world), presses_(std::move(presses)) {}

// --- Banner and tile ---

void AdOverlays::BuildOver() {
  // Builds banner and tile together, once. The guard asks whether the ref still resolves, so if
  // the canvas object is gone the next Show call builds a new set and replaces the refs.
  if (overCanvas_.Get()) return;
  Canvas& canvas = CreateCanvas(world_, "AdBannerCanvas", {.sortOrder = kOverSortOrder, .keyboardFocus = false});
  Transform* top = &canvas.transform();

  // Anchors from 0 to 1 across with a width delta of 0 make the banner as wide as the canvas; only
  // its height is fixed. The bottom edge used here is just a start, as ShowBanner sets the edge
  // each time.
  auto& banner = Box(world_, "AdBanner", top,
                     {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .sizeDelta = {0, kBannerHeight}},
                     {.color = Color::White()});
  Badge(world_, &banner.transform(),
        {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .pivot = {0, 0.5f}, .anchoredPosition = {30, 0},
         .sizeDelta = {160, 56}},
        28);
  // Narrower than the banner and shifted right to leave room for the badge, which covers 30 to 190
  // units from the left edge.
  Label(world_, "Headline", &banner.transform(),
        {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .anchoredPosition = {110, 0}, .sizeDelta = {-280, 0}},
        "Local test banner \u2022 tap to learn more", 36, kInk, TextAnchor::MiddleLeft, false);
  // The listener captures this and reads presses_ at the time of the press, so this object must
  // still exist whenever the banner can be pressed.
  banner.gameObject().AddComponent<Button>().onClick.AddListener([this] {
    if (presses_.banner) presses_.banner();
  });
  banner.gameObject().SetActive(false);
  banner_ = banner.gameObject().GetRef();

  // No size or position is given here because ShowTile works out both. Anchor and pivot are both
  // the top-left corner, so the tile's offset is measured from the canvas corner to its own
  // corner.
  auto& tile = Box(world_, "CrossPromoTile", top, {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}},
                   {.color = kTileTop, .cornerRadius = 36, .borderWidth = 6, .borderColor = Color::White(),
                    .gradient = Image::Gradient::Vertical, .gradientColor = kTileBottom});
  Label(world_, "Title", &tile.transform(), {.anchorMin = {0, 0.3f}, .anchorMax = {1, 0.85f}, .sizeDelta = {-30, 0}},
        "MORE\nGAMES", 58, Color::White());
  Label(world_, "Body", &tile.transform(), {.anchorMin = {0, 0.12f}, .anchorMax = {1, 0.32f}, .sizeDelta = {-30, 0}},
        "from the local\nad network", 28, Color{1, 1, 1, 0.85f}, TextAnchor::MiddleCenter, false);
  Badge(world_, &tile.transform(),
        {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .pivot = {0.5f, 1}, .anchoredPosition = {0, -18},
         .sizeDelta = {150, 46}},
        24);
  tile.gameObject().AddComponent<Button>().onClick.AddListener([this] {
    if (presses_.tile) presses_.tile();
  });
  tile.gameObject().SetActive(false);
  tile_ = tile.gameObject().GetRef();
  overCanvas_ = canvas.gameObject().GetRef();
}

// May also be called while the banner is visible, to move or recolour it. Any position other than
// TopCenter puts it at the bottom.
void AdOverlays::ShowBanner(BannerPosition position, Color background) {
  BuildOver();
  SceneObject* banner = banner_.Get();
  if (!banner) return;
  auto* rect = banner->GetComponent<RectTransform>();
  const bool top = position == BannerPosition::TopCenter;
  // Anchor and pivot move to the same edge, so an offset of 0 lays the banner flush against it and
  // its height extends into the screen. Changing only one of them would push the banner off that
  // edge.
  rect->SetAnchors({0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f});
  rect->SetPivot({0.5f, top ? 1.0f : 0.0f});
  rect->SetAnchoredPosition({0, 0});
  banner->GetComponent<Image>()->SetColor(background);
  banner->SetActive(true);
}

void AdOverlays::HideBanner() { SetActive(banner_, false); }
bool AdOverlays::BannerShown() const { return IsActive(banner_); }

// Position and size are percentages of the canvas, counted from its top-left corner. On a 1000 by
// 2000 canvas, x 10, y 20, w 25, h 15 gives a tile of 250 by 300 at (100, -400).
void AdOverlays::ShowTile(float x, float y, float w, float h, float rotation) {
  BuildOver();
  SceneObject* tile = tile_.Get();
  Canvas* canvas = overCanvas_.Get() ? overCanvas_.Get()->GetComponent<Canvas>() : nullptr;
  if (!tile || !canvas) return;
  // Fits the canvas before its size is read, since BuildOver may have created it a moment ago. The
  // percentages turn into fixed canvas units here, so they are measured once per call.
  canvas->FitToScreen(world_.screen().width, world_.screen().height);
  const Vec2 size = canvas->Size();
  auto* rect = tile->GetComponent<RectTransform>();
  rect->SetSizeDelta({size.x * w / 100, size.y * h / 100});
  // y is negated because the canvas's y axis points up while the percentage counts down from the
  // top.
  rect->SetAnchoredPosition({size.x * x / 100, -size.y * y / 100});
  tile->transform().SetLocalEulerAngles({0, 0, rotation});
  tile->SetActive(true);
}

void AdOverlays::HideTile() { SetActive(tile_, false); }
bool AdOverlays::TileShown() const { return IsActive(tile_); }

// --- Full screen ---

void AdOverlays::BuildFull() {
  // Builds one screen that serves both kinds of ad; ShowFullScreen then switches parts on or off.
  // Refs are kept only for the parts that change after building. Like BuildOver, it builds again
  // if the canvas no longer resolves.
  if (fullCanvas_.Get()) return;
  Canvas& canvas = CreateCanvas(world_, "AdCanvas", {.sortOrder = kFullSortOrder});
  Transform* top = &canvas.transform();
  // The backdrop takes every tap, so nothing of the game behind it moves.
  auto& backdrop = Box(world_, "AdBackdrop", top, {}, {.color = kBackdrop});
  backdrop.GetRectTransform()->Stretch();

  auto& card = Box(world_, "AdCard", &backdrop.transform(),
                   {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-80, -220}},
                   {.color = kCardTop, .cornerRadius = 56, .gradient = Image::Gradient::Vertical,
                    .gradientColor = kCardBottom});
  Transform* c = &card.transform();
  Badge(world_, c, {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .anchoredPosition = {50, -50},
                    .sizeDelta = {210, 70}},
        34);
  // Occupies the same top-right corner as the close button. SetCloseIn shows one or the other:
  // text while seconds remain, then the button with the text cleared.
  closeInText_ = Label(world_, "CloseIn", c,
                       {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .anchoredPosition = {-50, -50},
                        .sizeDelta = {360, 70}},
                       "", 36, Color{1, 1, 1, 0.8f}, TextAnchor::MiddleRight, false)
                     .RefAs<Text>();

  // The creative: a picture panel with the headline over it.
  auto& art = Box(world_, "AdArt", c,
                  {.anchorMin = {0, 0.42f}, .anchorMax = {1, 0.86f}, .sizeDelta = {-100, 0}},
                  {.color = kAccent, .cornerRadius = 40, .gradient = Image::Gradient::Vertical,
                   .gradientColor = Color::Hex(0x00695C), .raycastTarget = false});
  Label(world_, "Play", &art.transform(), {.sizeDelta = {300, 300}}, "\u25B6", 220, Color{1, 1, 1, 0.85f});
  headline_ = Label(world_, "Headline", c, {.anchorMin = {0, 0.3f}, .anchorMax = {1, 0.4f}, .sizeDelta = {-100, 0}},
                    "", 76, Color::White())
                  .RefAs<Text>();
  body_ = Label(world_, "Body", c, {.anchorMin = {0, 0.2f}, .anchorMax = {1, 0.3f}, .sizeDelta = {-140, 0}}, "", 38,
                Color{1, 1, 1, 0.85f}, TextAnchor::MiddleCenter, false)
              .RefAs<Text>();
  body_.Get()->SetWrap(true);

  // The video's progress and countdown (rewarded only).
  auto& bar = Box(world_, "AdProgress", &art.transform(),
                  {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .anchoredPosition = {0, 30},
                   .sizeDelta = {-80, 26}},
                  {.color = Color{0, 0, 0, 0.45f}, .cornerRadius = 13, .raycastTarget = false});
  // Starts empty; SetCountdown raises the fill amount as the video plays and SetRewardEarned sets
  // it to 1.
  progressFill_ = Box(world_, "Fill", &bar.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                      {.color = kBadge, .cornerRadius = 13, .type = Image::Type::Filled, .fillAmount = 0,
                       .raycastTarget = false})
                      .RefAs<Image>();
  progressBar_ = bar.gameObject().GetRef();
  // Ends 170 units from the card's right edge, clear of the skip button, which covers 40 to 140
  // units from that edge.
  countdownText_ = Label(world_, "Countdown", c,
                         {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .anchoredPosition = {-170, -50},
                          .sizeDelta = {420, 70}},
                         "", 38, Color::White(), TextAnchor::MiddleRight)
                       .RefAs<Text>();

  PressButton(world_, "AdClick", c,
              {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .pivot = {0.5f, 0}, .anchoredPosition = {0, 90},
               .sizeDelta = {640, 150}},
              kBadge, "LEARN MORE", 62, kInk, &presses_.click);
  // Lies in the same corner as the close button. ShowFullScreen turns it on for rewarded ads only,
  // and SetRewardEarned swaps it for the close button.
  auto& skip = PressButton(world_, "AdSkip", c,
                           {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .anchoredPosition = {-40, -40},
                            .sizeDelta = {100, 100}},
                           Color{0, 0, 0, 0.55f}, "\u00D7", 80, Color::White(), &presses_.skip);
  skipButton_ = skip.gameObject().GetRef();
  auto& close = PressButton(world_, "AdClose", c,
                            {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .anchoredPosition = {-40, -40},
                             .sizeDelta = {250, 100}},
                            Color::White(), "CLOSE \u00D7", 44, kInk, &presses_.close);
  close.SetIsDefault(true);  // Enter and Space close an ad once it may be closed
  closeButton_ = close.gameObject().GetRef();
  fullCanvas_ = canvas.gameObject().GetRef();
}

// The canvas is reused, so every changing part is reset here: a second ad must not open with the
// last one's "Reward earned!", full bar or close button. The close button stays hidden until
// SetCloseIn reaches zero or SetRewardEarned is called.
void AdOverlays::ShowFullScreen(Kind kind) {
  BuildFull();
  const bool rewarded = kind == Kind::Rewarded;
  if (Text* t = headline_.Get()) t->SetText(rewarded ? "Local test video" : "Local test ad");
  if (Text* t = body_.Get())
    t->SetText(rewarded ? "Watch to the end for your reward. Nothing is sent anywhere."
                        : "A full-screen ad from the local ad network. Nothing is sent anywhere.");
  SetActive(closeButton_, false);
  SetActive(skipButton_, rewarded);
  SetActive(progressBar_, rewarded);
  if (Text* t = closeInText_.Get()) t->SetText("");
  if (Text* t = countdownText_.Get()) t->SetText("");
  if (Image* fill = progressFill_.Get()) fill->SetFillAmount(0);
  // Comes last, so the screen appears with its state already reset.
  SetActive(fullCanvas_, true);
}

void AdOverlays::HideFullScreen() { SetActive(fullCanvas_, false); }
bool AdOverlays::FullScreenShown() const { return IsActive(fullCanvas_); }

// With 2.3 seconds left it reads "Close in 3"; at zero or below the text goes and the close button
// appears. Call it after ShowFullScreen, which hides the button and clears the text again.
void AdOverlays::SetCloseIn(float secondsLeft) {
  const bool closable = secondsLeft <= 0;
  if (Text* t = closeInText_.Get()) t->SetText(closable ? "" : "Close in " + WholeSecondsLeft(secondsLeft));
  SetActive(closeButton_, closable);
}

// Here played is a fill fraction, 0 for an empty bar and 1 for a full one. The text never reaches
// 0 by itself: with no time left it still says 1 until SetRewardEarned clears it.
void AdOverlays::SetCountdown(float secondsLeft, float played) {
  if (Text* t = countdownText_.Get()) t->SetText("Reward in " + WholeSecondsLeft(secondsLeft));
  if (Image* fill = progressFill_.Get()) fill->SetFillAmount(played);
}

// Ends the countdown state: the bar is filled whatever the last SetCountdown said, and closing
// takes the place of skipping.
void AdOverlays::SetRewardEarned() {
  if (Text* t = countdownText_.Get()) t->SetText("");
  if (Text* t = headline_.Get()) t->SetText("Reward earned!");
  if (Image* fill = progressFill_.Get()) fill->SetFillAmount(1);
  SetActive(skipButton_, false);
  SetActive(closeButton_, true);
}

// --- Debugger ---

void AdOverlays::BuildDebugger() {
  // Built on first use and kept hidden afterwards, on its own canvas, so it can open and close
  // independently of the ads.
  if (debuggerCanvas_.Get()) return;
  Canvas& canvas = CreateCanvas(world_, "AdDebuggerCanvas", {.sortOrder = kDebuggerSortOrder});
  auto& backdrop = Box(world_, "AdDebugger", &canvas.transform(), {}, {.color = Color{0, 0, 0, 0.6f}});
  backdrop.GetRectTransform()->Stretch();
  auto& card = Box(world_, "AdDebuggerCard", &backdrop.transform(),
                   {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-100, -400}},
                   {.color = Color{0.97f, 0.97f, 0.98f, 1}, .cornerRadius = 36});
  Label(world_, "Title", &card.transform(),
        {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .anchoredPosition = {0, -40},
         .sizeDelta = {-80, 90}},
        "Mediation debugger", 60, kInk);
  debuggerText_ = Label(world_, "Placements", &card.transform(),
                        {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .anchoredPosition = {0, 20},
                         .sizeDelta = {-100, -400}},
                        "", 36, kInk, TextAnchor::UpperLeft, false)
                      .RefAs<Text>();
  debuggerText_.Get()->SetWrap(true);
  // Stacked above the close button: that one covers 50 to 180 units from the card's bottom, this
  // one 210 to 330, which leaves a gap of 30.
  PressButton(world_, "AdDebuggerInterstitial", &card.transform(),
              {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .pivot = {0.5f, 0}, .anchoredPosition = {0, 210},
               .sizeDelta = {700, 120}},
              Color::Hex(0xE0E0E6), "SHOW TEST INTERSTITIAL", 42, kInk, &presses_.testInterstitial);
  auto& close = PressButton(world_, "AdDebuggerClose", &card.transform(),
                            {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .pivot = {0.5f, 0},
                             .anchoredPosition = {0, 50}, .sizeDelta = {500, 130}},
                            Color::Hex(0x0A84FF), "CLOSE", 56, Color::White(), &presses_.debuggerClose);
  close.SetIsDefault(true);
  debuggerCanvas_ = canvas.gameObject().GetRef();
}

void AdOverlays::ShowDebugger() {
  BuildDebugger();
  SetActive(debuggerCanvas_, true);
}

void AdOverlays::HideDebugger() { SetActive(debuggerCanvas_, false); }
bool AdOverlays::DebuggerShown() const { return IsActive(debuggerCanvas_); }

// Before the first ShowDebugger there is no text object and the call is dropped, so show first and
// then set the text. Unchanged text is not set again, which suits a caller that refreshes often.
void AdOverlays::SetDebuggerText(const std::string& text) {
  if (Text* t = debuggerText_.Get(); t && t->GetText() != text) t->SetText(text);
}

}  // namespace pc
