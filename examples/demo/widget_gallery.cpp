/*
 * Assembles a canvas of sample widgets from a few helpers, each of which creates its objects, adds
 * the component and returns it for further setup. The upper part shows readouts; the panel below
 * holds controls whose listeners write to the coin counter, the volume label and a shared status
 * line. Listeners run after the build has returned, so they capture Ref handles by value and test
 * Get() before each use rather than holding references to locals.
 */
#include "demo/widget_gallery.h"

#include <cstdio>
#include <string>

#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace demo {

using namespace pc;

namespace {

constexpr Color kPanel{0.08f, 0.10f, 0.20f, 0.88f};
constexpr Color kGold = Color::Hex(0xFFD23F);
constexpr Color kGreen = Color::Hex(0x3DDC84);
constexpr Color kRed = Color::Hex(0xFF4D4D);
constexpr Color kSky = Color::Hex(0x4FC3F7);

// Opens nothing: the gallery only shows which link was hit.
class GalleryLinks : public Component, public PointerHandler {
 public:
  // Set by the builder right after the component is added. Left empty, a hit link is still logged
  // but not displayed.
  Ref<Text> status;
  void OnPointerClick(const PointerEvent& e) override {
    auto* text = GetComponent<Text>();
    if (!text) return;
    std::string id = text->FindLinkAt(e.position);
    if (id.empty()) return;
    Log("ui gallery: link " + id);
    if (auto* s = status.Get()) s->SetText("link: " + id);
  }
};

Text& Label(World& world, const char* name, Transform* parent, const RectDef& rect, Text::Def def) {
  auto& r = CreateUiObject(world, name, parent, rect);
  return r.gameObject().AddComponent<Text>(def);
}

Image& Panel(World& world, const char* name, Transform* parent, const RectDef& rect, Image::Def def) {
  auto& r = CreateUiObject(world, name, parent, rect);
  return r.gameObject().AddComponent<Image>(def);
}

// The corners scale with the height: 140 high gives a radius of 42. The gradient's second colour
// is the face colour moved 35% toward black, so one colour is enough to describe a button.
Button& MakeButton(World& world, const char* name, Transform* parent, Vec2 pos, Vec2 size, Color color,
                   const char* caption) {
  auto& img = Panel(world, name, parent, {.anchoredPosition = pos, .sizeDelta = size},
                    {.color = color, .cornerRadius = size.y * 0.3f, .borderWidth = 6, .borderColor = {1, 1, 1, 0.9f},
                     .gradient = Image::Gradient::Vertical, .gradientColor = Color::Lerp(color, Color::Black(), 0.35f)});
  Label(world, "Label", &img.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
        {.text = caption, .fontSize = 54, .outline = true, .outlineWidth = 4, .shadow = true});
  return img.gameObject().AddComponent<Button>();
}

// Builds a track, an inset area, a fill and an optional handle, with the Slider on the track. The
// handle is created after the fill, its sibling, so that it is drawn on top.
Slider& MakeSlider(World& world, const char* name, Transform* parent, Vec2 pos, Vec2 size, Color fillColor,
                   bool handle) {
  auto& back = Panel(world, name, parent, {.anchoredPosition = pos, .sizeDelta = size},
                     {.color = {0, 0, 0, 0.55f}, .cornerRadius = size.y * 0.5f, .borderWidth = 4,
                      .borderColor = {1, 1, 1, 0.85f}});
  auto& slider = back.gameObject().AddComponent<Slider>();
  // sizeDelta is added to the stretched size, so -12 leaves a margin of 6 on each side. A track 56
  // high holds an area 44 high, and the fill's radius of 22 keeps its ends round like the track's.
  auto& area = CreateUiObject(world, "FillArea", &back.transform(),
                              {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-12, -12}});
  // Not a raycast target, so a press on the filled part goes to the track behind it, where the
  // Slider sits.
  auto& fill = Panel(world, "Fill", &area.transform(), {.sizeDelta = {0, 0}},
                     {.color = fillColor, .cornerRadius = (size.y - 12) * 0.5f, .gradient = Image::Gradient::Vertical,
                      .gradientColor = Color::Lerp(fillColor, Color::Black(), 0.4f), .raycastTarget = false});
  slider.SetFillRect(fill.GetRectTransform());
  if (handle) {
    auto& h = Panel(world, "Handle", &area.transform(), {.sizeDelta = {size.y + 20, 20}},
                    {.color = Color::White(), .cornerRadius = (size.y + 20) * 0.5f, .borderWidth = 5,
                     .borderColor = fillColor});
    slider.SetHandleRect(h.GetRectTransform());
  }
  return slider;
}

// Integer division gives the column and row of an 8-pixel square, and an odd sum picks the bright
// colour. Pixel (0, 0) gives 0 and is dark, (8, 0) gives 1 and is bright, (8, 8) gives 2 and is
// dark again.
std::shared_ptr<Texture> Checker() {
  auto t = std::make_shared<Texture>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) t->SetPixel(x, y, ((x / 8 + y / 8) % 2) ? Color::Hex(0xE040FB) : Color::Hex(0x222244));
  return t;
}

}  // namespace

Canvas& BuildWidgetGallery(World& world, std::shared_ptr<RenderTexture> preview) {
  Canvas& canvas = CreateCanvas(world, "GalleryCanvas");
  Transform* root = &canvas.transform();

  // --- Head-up display along the top ---
  Label(world, "Title", root, {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .pivot = {0.5f, 1},
                               .anchoredPosition = {0, -40}, .sizeDelta = {1000, 130}},
        {.text = "PALM<color=#FFD23F>CLASH</color>", .fontSize = 110, .outline = true, .outlineWidth = 7,
         .shadow = true, .shadowOffset = {6, -8}});

  auto& coins = Panel(world, "CoinCounter", root,
                      {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .anchoredPosition = {-30, -200},
                       .sizeDelta = {300, 96}},
                      {.color = {0, 0, 0, 0.55f}, .cornerRadius = 48, .borderWidth = 5, .borderColor = kGold});
  Panel(world, "CoinIcon", &coins.transform(),
        {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .anchoredPosition = {48, 0}, .sizeDelta = {72, 72}},
        {.color = kGold, .cornerRadius = 36, .borderWidth = 6, .borderColor = Color::Hex(0xB8860B)});
  // The box is the counter's 300 less 80, shifted right by 40, so it covers 80 to 300 and leaves
  // the left end to the icon.
  auto& coinTxt = Label(world, "CoinTxt", &coins.transform(),
                        {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .anchoredPosition = {40, 0}, .sizeDelta = {-80, 0}},
                        {.text = "0042", .fontSize = 60, .color = kGold, .outline = true, .outlineWidth = 4});

  auto& player = MakeSlider(world, "PlayerHealth", root, {-270, 560}, {460, 56}, kGreen, false);
  // The range is set before the value, so that 90 lies within it when it goes in. The caption
  // 90/120 below is fixed text and has to be changed together with these numbers.
  player.SetMaxValue(120);
  player.SetValue(90);
  player.SetInteractable(false);
  auto& opp = MakeSlider(world, "OpponentHealth", root, {270, 560}, {460, 56}, kRed, false);
  // Mirrors the player's bar: the fill starts at the right edge, so both bars shrink toward the
  // outer sides of the screen.
  opp.SetDirection(Slider::Direction::RightToLeft);
  opp.SetMaxValue(100);
  opp.SetValue(65);
  opp.SetInteractable(false);
  Label(world, "NameTxt", &opp.transform(), {.anchoredPosition = {0, 60}, .sizeDelta = {460, 60}},
        {.text = "BIG TONY", .fontSize = 44, .outline = true, .outlineWidth = 4});
  Label(world, "HealthTxt", &player.transform(), {.sizeDelta = {460, 56}},
        {.text = "90/120", .fontSize = 38, .outline = true, .outlineWidth = 3});

  // --- Widget panel along the bottom ---
  auto& panel = Panel(world, "GalleryPanel", root,
                      {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .anchoredPosition = {0, 30},
                       .sizeDelta = {-60, 820}},
                      {.color = kPanel, .cornerRadius = 48, .borderWidth = 6, .borderColor = {1, 1, 1, 0.35f}});
  panel.gameObject().AddComponent<CanvasGroup>();
  Transform* p = &panel.transform();

  auto& status = Label(world, "StatusTxt", p,
                       {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .anchoredPosition = {0, -24},
                        .sizeDelta = {-80, 60}},
                       {.text = "TAP A BUTTON", .fontSize = 44, .color = kSky, .alignment = TextAnchor::MiddleLeft,
                        .shadow = true});

  // Buttons: one live, one disabled; the live one pays coins and pulses.
  auto& play = MakeButton(world, "PlayButton", p, {-250, 220}, {400, 140}, kGreen, "PLAY");
  auto& shop = MakeButton(world, "ShopButton", p, {250, 220}, {400, 140}, Color::Hex(0x7E57C2), "SHOP");
  shop.SetInteractable(false);
  play.SetIsDefault(true);
  // Shared because the listener outlives this function and any copy of it must count on the same
  // number. It starts at 42 to match the 0042 shown at first.
  auto coinsLeft = std::make_shared<int>(42);
  Ref<Text> coinRef = coinTxt.RefAs<Text>();
  Ref<Text> statusRef = status.RefAs<Text>();
  Ref<RectTransform> coinsRef = coins.GetRectTransform()->RefAs<RectTransform>();
  play.onClick.AddListener([coinsLeft, coinRef, statusRef, coinsRef] {
    *coinsLeft += 10;
    // Sixteen bytes hold the longest 32-bit int, 11 characters with its sign, and the terminator.
    // The first press is padded to 0052, and counts above 9999 simply grow wider.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", *coinsLeft);
    if (auto* t = coinRef.Get()) t->SetText(buf);
    if (auto* s = statusRef.Get()) s->SetText("PLAY PRESSED: +10 COINS");
    if (auto* c = coinsRef.Get()) {
      // A press during a pulse would otherwise start from a half-grown scale and swing back to
      // that, leaving the counter too large. Ending the old tween and restoring scale 1 first
      // makes every pulse the same: 0.12 s up to 1.15 and 0.12 s back.
      KillTweens(&c->transform());
      c->transform().SetLocalScale({1, 1, 1});
      TweenScale(c->transform(), 1.15f, 0.12f).SetLoops(2, LoopType::Yoyo);
    }
  });

  // Slider with a handle and a live label.
  auto& volume = MakeSlider(world, "VolumeSlider", p, {-120, 40}, {640, 48}, kSky, true);
  auto& volumeTxt = Label(world, "VolumeTxt", p, {.anchoredPosition = {330, 40}, .sizeDelta = {260, 60}},
                          {.text = "75%", .fontSize = 48, .alignment = TextAnchor::MiddleLeft, .outline = true});
  Ref<Text> volumeRef = volumeTxt.RefAs<Text>();
  volume.SetWholeNumbers(true);
  volume.SetMaxValue(100);
  volume.onValueChanged.AddListener([volumeRef](float v) {
    if (auto* t = volumeRef.Get()) t->SetText(std::to_string(static_cast<int>(v)) + "%");
  });
  // The label was created with 75%, so it agrees with the slider even if this call raises no
  // event.
  volume.SetValue(75);

  // A toggle drawn as a switch.
  auto& sw = Panel(world, "HapticToggle", p, {.anchoredPosition = {-380, -110}, .sizeDelta = {150, 80}},
                   {.color = {1, 1, 1, 0.15f}, .cornerRadius = 40, .borderWidth = 4, .borderColor = Color::White()});
  // Lets presses through to the track, which carries the Toggle.
  auto& knob = Panel(world, "On", &sw.transform(), {.anchoredPosition = {35, 0}, .sizeDelta = {64, 64}},
                     {.color = kGreen, .cornerRadius = 32, .raycastTarget = false});
  auto& toggle = sw.gameObject().AddComponent<Toggle>();
  toggle.SetGraphic(&knob);
  // Sets the state silently and before the listener is attached, so the status line keeps its
  // first text.
  toggle.SetIsOnWithoutNotify(true);
  toggle.onValueChanged.AddListener([statusRef](bool on) {
    if (auto* s = statusRef.Get()) s->SetText(on ? "HAPTICS ON" : "HAPTICS OFF");
  });
  Label(world, "ToggleTxt", p, {.anchoredPosition = {-160, -110}, .sizeDelta = {260, 60}},
        {.text = "Haptics", .fontSize = 44, .alignment = TextAnchor::MiddleLeft, .bold = false});

  // Rich text with a link.
  auto& rich = Label(world, "PolicyTxt", p, {.anchoredPosition = {-130, -250}, .sizeDelta = {640, 150}},
                     {.text = "Read our <link=\"https://example.org/privacy\"><color=#4FC3F7>privacy policy</color>"
                              "</link> and <b>slap</b> <color=#FFD23F>responsibly</color>!",
                      .fontSize = 42, .alignment = TextAnchor::UpperLeft, .bold = false, .raycastTarget = true});
  rich.gameObject().AddComponent<GalleryLinks>().status = statusRef;

  // Filled bars over dim tracks, and a gradient.
  Panel(world, "FillTrack", p, {.anchoredPosition = {90, -110}, .sizeDelta = {56, 130}},
        {.color = {1, 1, 1, 0.18f}, .cornerRadius = 20});
  Panel(world, "GradientTrack", p, {.anchoredPosition = {-130, -365}, .sizeDelta = {640, 36}},
        {.color = {1, 1, 1, 0.18f}, .cornerRadius = 18});
  // Has the same rect as FillTrack and is created after it, so the track shows only where the bar
  // is empty: 0.6 of 130 fills 78.
  Panel(world, "FillVertical", p, {.anchoredPosition = {90, -110}, .sizeDelta = {56, 130}},
        {.color = kGold, .cornerRadius = 20, .type = Image::Type::Filled, .fillMethod = Image::FillMethod::Vertical,
         .fillAmount = 0.6f});
  Panel(world, "GradientH", p, {.anchoredPosition = {-130, -365}, .sizeDelta = {640, 36}},
        {.color = kRed, .cornerRadius = 18, .gradient = Image::Gradient::Horizontal, .gradientColor = kSky,
         .type = Image::Type::Filled, .fillAmount = 0.8f});

  // The render texture (or a checker without one) in a framed raw image.
  auto& frame = Panel(world, "PreviewFrame", p, {.anchoredPosition = {340, -230}, .sizeDelta = {300, 300}},
                      {.color = Color::White(), .cornerRadius = 24});
  // Inset by 8 on each side, which lets the white frame show as a border round a 284 by 284
  // picture.
  auto& raw = CreateUiObject(world, "Preview", &frame.transform(),
                             {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-16, -16}});
  if (preview)
    raw.gameObject().AddComponent<RawImage>(preview);
  else
    raw.gameObject().AddComponent<RawImage>(Checker());
  return canvas;
}

}  // namespace demo
