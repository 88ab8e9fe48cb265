#pragma once
// What the game's UI builders share: the palette, the anchor points and a
// small builder of labelled boxes and buttons at the 1080x1920 reference
// (the HUD and screens, the popups of the services, the round end screen).
#include <string>

#include "game/ui/ui_builder.h"
#include "platform/scene.h"
#include "platform/ui_canvas.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_text.h"

namespace game::ui_kit {

using pc::Color;
using pc::Image;
using pc::RectDef;
using pc::Text;
using pc::Vec2;

inline constexpr Color kGold = Color::Hex(0xFFD23F);
inline constexpr Color kGoldDark = Color::Hex(0xC98A00);
inline constexpr Color kRed = Color::Hex(0xFF4D4D);
inline constexpr Color kGreen = Color::Hex(0x3DDC84);
inline constexpr Color kInkPanel{0.05f, 0.06f, 0.12f, 0.72f};
inline constexpr Color kWhiteLine{1, 1, 1, 0.9f};
/// Buttons that cost a video, and the buttons that move on without one.
inline constexpr Color kVideoPurple = Color::Hex(0x7E57C2);
inline constexpr Color kGoOrange = Color::Hex(0xFF9800);
inline constexpr Color kDeclineGrey = Color::Hex(0x5C6370);

inline const Vec2 kTop{0.5f, 1}, kTopLeft{0, 1}, kTopRight{1, 1}, kBottom{0.5f, 0}, kBottomLeft{0, 0};

struct Builder {
  pc::World& world;
  const UiLayout& L;

  pc::RectTransform& Node(const char* name, pc::Transform* parent, const RectDef& def = {}) {
    return pc::CreateUiObject(world, name, parent, def);
  }
  pc::RectTransform& Fill(const char* name, pc::Transform* parent) {
    auto& r = Node(name, parent);
    r.Stretch();
    return r;
  }
  Image& Box(const char* name, pc::Transform* parent, const RectDef& def, Image::Def img) {
    return Node(name, parent, def).gameObject().AddComponent<Image>(img);
  }
  /// A label; HUD labels are outlined and shadowed so they read over any arena.
  Text& Label(const char* name, pc::Transform* parent, const RectDef& def, const std::string& text, float size,
              Color color = Color::White(), pc::TextAnchor align = pc::TextAnchor::MiddleCenter) {
    Text::Def d = Text::Def::Hud(text, size, color);
    d.alignment = align;
    d.wrap = false;
    return Node(name, parent, def).gameObject().AddComponent<Text>(d);
  }
  pc::Button& Button(const char* name, pc::Transform* parent, const RectDef& def, Color color, float radius) {
    auto& img = Box(name, parent, def,
                    {.color = color, .cornerRadius = radius, .borderWidth = 6, .borderColor = kWhiteLine,
                     .gradient = Image::Gradient::Vertical, .gradientColor = Color::Lerp(color, Color::Black(), 0.35f)});
    return img.gameObject().AddComponent<pc::Button>();
  }
  /// A button with one centred label (its child "Label", or `labelName`).
  pc::Button& LabelledButton(const char* name, pc::Transform* parent, const RectDef& def, Color color,
                             const std::string& text, float size, const char* labelName = "Label") {
    pc::Button& b = Button(name, parent, def, color, def.sizeDelta.y / 2);
    Label(labelName, &b.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-24, 0}}, text, size);
    return b;
  }
  Image& CoinIcon(const char* name, pc::Transform* parent, const RectDef& def) {
    return Box(name, parent, def,
               {.color = kGold, .cornerRadius = 1000, .borderWidth = 6, .borderColor = kGoldDark,
                .gradient = Image::Gradient::Vertical, .gradientColor = Color::Hex(0xF0A800), .raycastTarget = false});
  }
};

}  // namespace game::ui_kit
