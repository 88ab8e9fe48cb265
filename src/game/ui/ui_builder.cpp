/*
 * Builds the game's canvas in code. BuildGameUi reads the layout and texts from the UI data,
 * creates the screens, popups, HUD and splash one after another, and stores references to their
 * widgets in UIManager and the panels, which drive them afterwards. Order matters twice: a later
 * child of the canvas is drawn over an earlier one, and a manager or panel has to exist before a
 * helper can store references in it. BuildLevelChanger then lays the curtain over the finished
 * canvas.
 */
#include "game/ui/ui_builder.h"
#include "game/ui/ui_builder_kit.h"

#include <string>

#include "game/meter/cross_hair.h"
#include "game/shared/settings_fields.h"
#include "game/meter/game_panel.h"
#include "game/presentation/boost_effects.h"
#include "game/presentation/level_changer.h"
#include "game/ui/back_key.h"
#include "game/ui/base_screen.h"
#include "game/ui/gdpr_popup.h"
#include "game/ui/popup_builder.h"
#include "game/ui/settings_popup.h"
#include "game/ui/portrait_camera.h"
#include "game/ui/round_end_builder.h"
#include "game/ui/ui_builder_kit.h"
#include "game/ui/ui_manager.h"
#include "platform/ui_canvas.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_text.h"

namespace game {

namespace {

using namespace ui_kit;
using pc::Color;
using pc::Image;
using pc::RectDef;
using pc::Text;
using pc::Vec2;

// --- HUD ---

void BuildHud(Builder& b, UIManager& ui, pc::Transform* canvas) {
  const UiLayout& L = b.L;
  auto& hud = b.Fill("Hud", canvas);

  // The effects camera's picture (confetti) over the arena, under the HUD's widgets.
  auto& particles = b.Fill("ParticleUI", &hud.transform());
  auto& particleImage = particles.gameObject().AddComponent<pc::RawImage>();
  // The picture covers the whole screen, so as a raycast target it would swallow the taps meant
  // for the screens below the HUD.
  particleImage.SetRaycastTarget(false);
  ui.particleUI.widget = particles.gameObject().GetRef();
  ui.particleImage = particleImage.RefAs<pc::RawImage>();
  ui.particleUI.active = false;

  // Coin counter, top right.
  auto& coinPill = b.Box("CoinCounter", &hud.transform(),
                         {.anchorMin = kTopRight, .anchorMax = kTopRight, .pivot = {1, 1},
                          .anchoredPosition = {-L.sideMargin, -L.topMargin},
                          .sizeDelta = {L.coinCounterWidth, L.coinCounterHeight}},
                         {.color = kInkPanel, .cornerRadius = L.coinCounterHeight / 2, .borderWidth = 4,
                          .borderColor = kWhiteLine, .raycastTarget = false});
  // The icon's centre sits in the middle of the pill's round left end. Being 16 smaller than the
  // pill's height, it keeps 8 clear above and below: a pill 100 high gets a coin of 84.
  auto& icon = b.CoinIcon("Coin", &coinPill.transform(),
                          {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .anchoredPosition = {L.coinCounterHeight / 2, 0},
                           .sizeDelta = {L.coinCounterHeight - 16, L.coinCounterHeight - 16}});
  ui.coin.widget = icon.gameObject().GetRef();
  ui.coinIcon = icon.GetRectTransform()->RefAs<pc::RectTransform>();
  // The label stretches over the pill, is narrowed by the height plus 10 and shifted right by half
  // the height. In a pill 100 high it runs from 105 to 5 short of the right end, clear of the
  // coin.
  ui.coinTxt.widget = b.Label("CoinTxt", &coinPill.transform(),
                              {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .anchoredPosition = {L.coinCounterHeight / 2, 0},
                               .sizeDelta = {-L.coinCounterHeight - 10, 0}},
                              "0000", 60, kGold)
                          .RefAs<Text>();

  // Settings, top left: the settings popup, which is also the match's pause.
  auto& settings = b.Button("SettingsButton", &hud.transform(),
                            {.anchorMin = kTopLeft, .anchorMax = kTopLeft, .pivot = {0, 1},
                             .anchoredPosition = {L.sideMargin, -L.topMargin}, .sizeDelta = {110, 110}},
                            Color::Hex(0x5C6BC0), 30);
  b.Label("Label", &settings.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}, "II", 54);
  // The listener keeps a reference and looks it up at the tap, so a tap that comes after the
  // manager is gone does nothing.
  settings.onClick.AddListener([ref = ui.RefAs<UIManager>()] {
    if (UIManager* m = ref.Get()) m->OnClickSettings();
  });

  // What belongs to the fight: the title screens keep it out of the way.
  auto& fight = b.Fill("FightHud", &hud.transform());
  ui.fightHud = fight.gameObject().GetRef();

  // Championship label between them.
  ui.stageTxt.widget = b.Label("StageTxt", &fight.transform(),
                               // Centred in the gap between the settings button and the coin counter.
                               {.anchorMin = kTop, .anchorMax = kTop, .pivot = {0.5f, 1},
                                .anchoredPosition = {(L.sideMargin + 110 - L.coinCounterWidth - L.sideMargin) / 2,
                                                     -L.topMargin - 8},
                                .sizeDelta = {540, 90}},
                               "", 42, Color::White())
                           .RefAs<Text>();

  // The two fighters: portrait, name, bar with "{0}/{1}".
  const float rowY = -L.topMargin - L.coinCounterHeight - 40;
  // Builds one fighter's block. The opponent's is the mirror image of the player's: anchors and
  // pivots move from the left edge to the right, and dir turns the x offsets negative. With a side
  // margin of 40 the player's block starts 40 from the left edge and the opponent's ends 40 from
  // the right.
  auto side = [&](bool player) {
    const Vec2 anchor = player ? kTopLeft : kTopRight;
    const float dir = player ? 1.0f : -1.0f;
    auto& block = b.Node(player ? "PlayerHud" : "OpponentHud", &fight.transform(),
                         {.anchorMin = anchor, .anchorMax = anchor, .pivot = {player ? 0.0f : 1.0f, 1},
                          .anchoredPosition = {dir * L.sideMargin, rowY},
                          .sizeDelta = {L.portraitSize + L.healthBarWidth + 20, L.portraitSize}});
    auto& frame = b.Box("Photo", &block.transform(),
                        {.anchorMin = {player ? 0.0f : 1.0f, 0.5f}, .anchorMax = {player ? 0.0f : 1.0f, 0.5f},
                         .pivot = {player ? 0.0f : 1.0f, 0.5f}, .sizeDelta = {L.portraitSize, L.portraitSize}},
                        {.color = player ? Color::Hex(0x2E7D32) : Color::Hex(0xB71C1C), .cornerRadius = 24,
                         .borderWidth = 6, .borderColor = kWhiteLine, .raycastTarget = false});
    // Live and Picture fill the same place, 7 inside the frame on each side, so that its border of
    // 6 stays in view. Picture is the later child and covers Live when both are on.
    auto& live = b.Node("Live", &frame.transform(),
                        {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-14, -14}});
    auto& raw = live.gameObject().AddComponent<pc::RawImage>();
    raw.SetRaycastTarget(false);
    live.gameObject().SetActive(false);  // shown once there is a picture to show
    auto& picture = b.Box("Picture", &frame.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-14, -14}},
                          {.color = Color::White(), .preserveAspect = true, .raycastTarget = false});
    picture.gameObject().SetActive(false);  // shown once a picture is loaded

    // Leaves a gap of 20 beside the portrait: a portrait of 160 puts the player's bar at 180 and
    // the opponent's at -180, measured from the block's outer edge.
    const float barX = dir * (L.portraitSize + 20);
    auto& bar = b.Box(player ? "PlayerHealthBar" : "OpponentHealthBar", &block.transform(),
                      {.anchorMin = {player ? 0.0f : 1.0f, 0}, .anchorMax = {player ? 0.0f : 1.0f, 0},
                       .pivot = {player ? 0.0f : 1.0f, 0}, .anchoredPosition = {barX, 8},
                       .sizeDelta = {L.healthBarWidth, L.healthBarHeight}},
                      {.color = {0, 0, 0, 0.6f}, .cornerRadius = L.healthBarHeight / 2, .borderWidth = 4,
                       .borderColor = kWhiteLine, .raycastTarget = false});
    auto& slider = bar.gameObject().AddComponent<pc::Slider>();
    // The slider is a display here; the player must not be able to drag the health.
    slider.SetInteractable(false);
    // The fill starts at the portrait's side, so both bars empty towards their own portrait.
    slider.SetDirection(player ? pc::Slider::Direction::LeftToRight : pc::Slider::Direction::RightToLeft);
    // The area lies 5 inside the bar on each side. A bar 50 high leaves 40 for the fill, and a
    // corner radius of half that, 20, gives it the same round ends as the bar.
    auto& area = b.Node("FillArea", &bar.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-10, -10}});
    auto& fill = b.Box("Fill", &area.transform(), {.sizeDelta = {0, 0}},
                       {.color = player ? kGreen : kRed, .cornerRadius = (L.healthBarHeight - 10) / 2,
                        .gradient = Image::Gradient::Vertical,
                        .gradientColor = Color::Lerp(player ? kGreen : kRed, Color::Black(), 0.3f),
                        .raycastTarget = false});
    slider.SetFillRect(fill.GetRectTransform());
    // The bar works in fractions: 1 is full health, and it starts full.
    slider.SetMaxValue(1);
    slider.SetValueWithoutNotify(1);
    Text& hp = b.Label(player ? "PlayerHealthTxt" : "OpponentHealthTxt", &bar.transform(),
                       {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}, "", 36);
    // The pivot at the bottom and the anchors at the bar's top edge stand the name 6 above the
    // bar. It is aligned to the portrait's side, left for the player and right for the opponent.
    Text& name = b.Label("NameTxt", &bar.transform(),
                         {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 0}, .anchoredPosition = {0, 6},
                          .sizeDelta = {0, 56}},
                         "", 44, Color::White(), player ? pc::TextAnchor::MiddleLeft : pc::TextAnchor::MiddleRight);
    // From here the widgets go to this side's fields in the manager. Keep the choices below in
    // step, or one fighter's health or picture would show on the other's side.
    HudBar& model = player ? ui.playerProgressSlider : ui.oppProgressSlider;
    model.widget = slider.RefAs<pc::Slider>();
    model.nameTxt.widget = name.RefAs<Text>();
    (player ? ui.playerHealthTxt : ui.opponentHealthTxt).widget = hp.RefAs<Text>();
    (player ? ui.playerPhoto : ui.oppPhoto).widget = frame.gameObject().GetRef();
    (player ? ui.playerPhotoImage : ui.oppPhotoImage) = picture.RefAs<Image>();
    (player ? ui.playerPhotoLive : ui.oppPhotoLive) = raw.RefAs<pc::RawImage>();
    // The portrait camera is an object of its own in the world, not a child of the canvas, and is
    // handed this side's raw image.
    b.world.CreateObject(player ? "PlayerPortraitCamera" : "OpponentPortraitCamera")
        .AddComponent<PortraitCamera>(player, raw);
  };
  side(true);
  side(false);

  // Round label in its pill, under the bars.
  auto& levelBg = b.Box("LevelBg", &fight.transform(),
                        {.anchorMin = kTop, .anchorMax = kTop, .pivot = {0.5f, 1},
                         .anchoredPosition = {0, rowY - L.portraitSize - 24}, .sizeDelta = {380, 84}},
                        {.color = kInkPanel, .cornerRadius = 42, .borderWidth = 4, .borderColor = kGold,
                         .raycastTarget = false});
  ui.levelTxtBackground.widget = levelBg.gameObject().GetRef();
  ui.levelTxt.widget = b.Label("LevelTxt", &levelBg.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                               "", 48, kGold)
                           .RefAs<Text>();

  // Knock-out distance read-out.
  auto& distImg = b.Box("DistImg", &hud.transform(), {.anchoredPosition = {0, 420}, .sizeDelta = {520, 150}},
                        {.color = kInkPanel, .cornerRadius = 40, .borderWidth = 5, .borderColor = kGold,
                         .raycastTarget = false});
  ui.distImg.widget = distImg.gameObject().GetRef();
  // Box and text share one place and size but are siblings, so they can be switched separately.
  // Both hang on the HUD itself rather than on FightHud, so hiding the fight's widgets does not
  // take them away.
  ui.distText.widget = b.Label("DistText", &hud.transform(), {.anchoredPosition = {0, 420}, .sizeDelta = {520, 150}},
                               "", 100, kGold)
                           .RefAs<Text>();
  ui.distImg.active = false;
  ui.distText.active = false;

  // Consent reminder along the bottom, just above the ad banner.
  auto& banner = b.Box("GDPRBanner", &hud.transform(),
                       {.anchorMin = kBottom, .anchorMax = kBottom, .pivot = {0.5f, 0},
                        .anchoredPosition = {0, L.consentBannerBottom}, .sizeDelta = {960, L.consentBannerHeight}},
                       {.color = Color{0.1f, 0.12f, 0.2f, 0.9f}, .cornerRadius = L.consentBannerHeight / 2,
                        .borderWidth = 3, .borderColor = kWhiteLine});
  b.Label("Label", &banner.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-40, 0}},
          "Your privacy choices  >", 32);
  // The banner's box leaves out the raycastTarget = false of the HUD's other boxes, since the tap
  // has to land on it for this button.
  banner.gameObject().AddComponent<pc::Button>().onClick.AddListener([ref = ui.RefAs<UIManager>()] {
    if (UIManager* m = ref.Get()) m->OnClickGDPRBanner();
  });
  ui.gdprBanner.widget = banner.gameObject().GetRef();
}

// --- In-match screen ---

pc::Button& UpgradeButton(Builder& b, GamePanel& panel, pc::Transform* parent, GamePanel::Upgrade upgrade, const char* name,
                          const char* caption, Color color, float x, int32_t maxUsage) {
  // Builds an upgrade button and its video twin, and ties them together in the panel's slot. The x
  // offset is measured from the middle of the bottom edge, and maxUsage goes to the twin's Reward.
  const UiLayout& L = b.L;
  auto& btn = b.Button(name, parent,
                       {.anchorMin = kBottom, .anchorMax = kBottom, .pivot = {0.5f, 0},
                        .anchoredPosition = {x, L.upgradeRowBottom},
                        .sizeDelta = {L.upgradeButtonWidth, L.upgradeButtonHeight}},
                       color, 36);
  // The group lets the button be dimmed as a whole, with its labels and price.
  btn.gameObject().AddComponent<pc::CanvasGroup>();
  pc::Transform* t = &btn.transform();
  // The texts are stacked from the top edge: the caption from 14 to 64, the value from 64 to 134
  // and the level from 136 to 180. The price strip takes 14 to 84 from the bottom, so a button
  // less than 264 high would make the level and the price overlap.
  b.Label("Caption", t, {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .anchoredPosition = {0, -14},
                         .sizeDelta = {-20, 50}},
          caption, 40);
  Text& value = b.Label("ValueTxt", t, {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1},
                                        .anchoredPosition = {0, -64}, .sizeDelta = {-20, 70}},
                        "", 60, Color::White());
  // Neither this label nor CoinsTxt goes into the slot below, so their object names are the handle
  // for finding them under the button; keep the names.
  b.Label("LevelTxt", t, {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1},
                          .anchoredPosition = {0, -136}, .sizeDelta = {-20, 44}},
          "LV 1", 36, kGold);
  auto& coins = b.Box("Coins", t, {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0},
                                   .anchoredPosition = {0, 14}, .sizeDelta = {-30, 70}},
                      {.color = {0, 0, 0, 0.45f}, .cornerRadius = 35, .raycastTarget = false});
  b.CoinIcon("Icon", &coins.transform(), {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .anchoredPosition = {38, 0},
                                         .sizeDelta = {52, 52}});
  // Narrowed by 70 and shifted by 28, the price starts 63 from the strip's left end, about where
  // the icon, from 12 to 64, stops.
  b.Label("CoinsTxt", &coins.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .anchoredPosition = {28, 0},
                                           .sizeDelta = {-70, 0}},
          "0", 44, kGold);

  // The video twin sits where the price would be.
  auto& video = b.Button((std::string(name) + "Reward").c_str(), parent,
                         {.anchorMin = kBottom, .anchorMax = kBottom, .pivot = {0.5f, 0},
                          .anchoredPosition = {x, L.upgradeRowBottom + 8},
                          .sizeDelta = {L.upgradeButtonWidth - 24, 84}},
                         Color::Hex(0x7E57C2), 42);
  // The twin reaches from 8 to 92 above the row's bottom and the price strip from 14 to 84, so the
  // twin covers it. It is a sibling of the button, not a child, so the button's canvas group does
  // not dim it.
  b.Label("Label", &video.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}, "FREE  \u25B6", 44);
  video.gameObject().AddComponent<Reward>(maxUsage);
  video.gameObject().SetActive(false);

  // Filled by position: button, video twin, value text. The first two have the same type, so
  // swapping them would still compile.
  panel.Slot(upgrade) = {btn.RefAs<pc::Button>(), video.RefAs<pc::Button>(), value.RefAs<Text>()};
  return btn;
}

// Builds a round boost button at the left or right screen edge and returns it switched off. The
// value of edge, 0 or 1, serves as anchor and pivot alike, so the button's outer side lies one
// side margin in from the screen's edge. A corner radius of half the size makes it a circle.
pc::Button& BoostButton(Builder& b, pc::Transform* parent, const char* name, const char* caption, Color color,
                        bool left) {
  const UiLayout& L = b.L;
  const float edge = left ? 0.0f : 1.0f;
  auto& btn = b.Button(name, parent, {.anchorMin = {edge, 0.5f}, .anchorMax = {edge, 0.5f}, .pivot = {edge, 0.5f},
                                      .anchoredPosition = {left ? L.sideMargin : -L.sideMargin, L.boostButtonY},
                                      .sizeDelta = {L.boostButtonSize, L.boostButtonSize}},
                       color, L.boostButtonSize / 2);
  b.Label("Label", &btn.transform(), {.anchorMin = {0, 0.3f}, .anchorMax = {1, 1}, .sizeDelta = {-20, 0}}, caption, 40);
  // The caption takes the button from 30 per cent of its height up, and this strip the lower 38
  // per cent, raised by 14. On a button of 200 the caption starts at 60 and the strip runs from 14
  // to 90.
  b.Label("Video", &btn.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 0.38f}, .anchoredPosition = {0, 14},
                                      .sizeDelta = {0, 0}},
          "\u25B6", 40, kGold);
  btn.gameObject().SetActive(false);
  return btn;
}

/// The power slap's decoration over its button: a hand that swings inside a
/// crackling ring.
void PowerSlapDecoration(Builder& b, pc::Button& button) {
  // Anchored to the middle of the button's top edge and raised by 52, the 120 high decoration
  // reaches from 8 below that edge to 112 above it. As a child of the button it appears and goes
  // with it.
  auto& deco = b.Node("PowerSlapEffects", &button.transform(),
                      {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .anchoredPosition = {0, 52}, .sizeDelta = {120, 120}});
  auto& electric = b.Box("Electric", &deco.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                         {.color = Color{1, 0.93f, 0.3f, 1}, .cornerRadius = 1000, .borderWidth = 10,
                          .borderColor = Color::Hex(0xFFF59D), .raycastTarget = false});
  // Replaces the solid yellow given above with a fill of 0.35 opacity, so the button shows through
  // the ring.
  electric.SetColor(Color{1, 0.85f, 0.2f, 0.35f});
  // The group sits on the ring alone, so its opacity can change without touching the hand.
  auto& electricGroup = electric.gameObject().AddComponent<pc::CanvasGroup>();
  auto& hand = b.Node("Hand", &deco.transform(), {.sizeDelta = {70, 80}});
  const Color skin = Color::Hex(0xF2C79B);
  b.Box("Palm", &hand.transform(), {.anchoredPosition = {0, -10}, .sizeDelta = {54, 50}},
        {.color = skin, .cornerRadius = 16, .borderWidth = 3, .borderColor = Color::Hex(0x8D5524), .raycastTarget = false});
  // Four fingers, 13 apart and centred on the palm: x is -19.5, -6.5, 6.5 and 19.5. With a width
  // of 12 they keep a gap of 1.
  for (int i = 0; i < 4; ++i)
    b.Box("Finger", &hand.transform(), {.anchoredPosition = {-19.5f + 13 * static_cast<float>(i), 24}, .sizeDelta = {12, 34}},
          {.color = skin, .cornerRadius = 6, .borderWidth = 2, .borderColor = Color::Hex(0x8D5524), .raycastTarget = false});
  b.Box("Thumb", &hand.transform(), {.anchoredPosition = {-32, -4}, .sizeDelta = {12, 30}},
        {.color = skin, .cornerRadius = 6, .borderWidth = 2, .borderColor = Color::Hex(0x8D5524), .raycastTarget = false});
  deco.gameObject().AddComponent<PowerSlapEffects>(electricGroup, hand);
}

/// The helmet's decoration over its button: a helmet bobbing over a beating heart.
void HelmetDecoration(Builder& b, pc::Button& button) {
  // Raised by 80, the 120 high decoration floats from 20 to 140 above the button's top edge.
  auto& deco = b.Node("HelmetShieldEffects", &button.transform(),
                      {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .anchoredPosition = {0, 80}, .sizeDelta = {120, 120}});
  auto& heart = b.Node("Heart", &deco.transform(), {.anchoredPosition = {0, -30}, .sizeDelta = {60, 60}});
  const Image::Def lobe{.color = kRed, .cornerRadius = 1000, .raycastTarget = false};
  b.Box("Left", &heart.transform(), {.anchoredPosition = {-12, 8}, .sizeDelta = {34, 34}}, lobe);
  b.Box("Right", &heart.transform(), {.anchoredPosition = {12, 8}, .sizeDelta = {34, 34}}, lobe);
  auto& tip = b.Box("Tip", &heart.transform(), {.anchoredPosition = {0, -6}, .sizeDelta = {34, 34}},
                    {.color = kRed, .cornerRadius = 4, .raycastTarget = false});
  // Turned by 45 degrees the square stands on a corner and makes the heart's point. Half its
  // diagonal is about 24, so from its centre at -6 the point reaches down to about -30.
  tip.transform().SetLocalEulerAngles({0, 0, 45});
  // The heart fades as one: its group carries the opacity.
  auto& heartGroup = heart.gameObject().AddComponent<pc::CanvasGroup>();
  // The height comes from the effects class, so the builder and the animation start from the same
  // rest position. The helmet is made after the heart and so is drawn over it.
  auto& helmet = b.Node("Helmet", &deco.transform(), {.anchoredPosition = {0, HelmetShieldEffects::kRestY}, .sizeDelta = {96, 60}});
  b.Box("Dome", &helmet.transform(), {.anchoredPosition = {0, 8}, .sizeDelta = {92, 64}},
        {.color = Color::Hex(0x26A69A), .cornerRadius = 32, .borderWidth = 4, .borderColor = kWhiteLine,
         .gradient = Image::Gradient::Vertical, .gradientColor = Color::Hex(0x00695C), .raycastTarget = false});
  b.Box("Brim", &helmet.transform(), {.anchoredPosition = {0, -22}, .sizeDelta = {110, 14}},
        {.color = Color::Hex(0x004D40), .cornerRadius = 7, .raycastTarget = false});
  b.Box("Stripe", &helmet.transform(), {.anchoredPosition = {0, 12}, .sizeDelta = {14, 56}},
        {.color = kGold, .cornerRadius = 6, .raycastTarget = false});
  deco.gameObject().AddComponent<HelmetShieldEffects>(heartGroup, helmet);
}

// Fills the in-match screen and stores in the panel the widgets it drives. The boxes here are not
// raycast targets, so a tap on them still reaches the clear image on the root; a new box over the
// arena needs the same setting, or it would swallow slaps.
void BuildGamePanel(Builder& b, GamePanel& panel, pc::Transform* root) {
  const UiLayout& L = b.L;
  // The panel itself catches the slap taps: a clear image over the arena.
  root->object().AddComponent<Image>(Image::Def{.color = Color::Clear()});

  Text& compliment = b.Label("ComplimentTxt", root, {.anchoredPosition = {0, L.complimentY}, .sizeDelta = {1000, 170}},
                             "", L.complimentFontSize, kGold);
  compliment.SetOutline(true, Color::Hex(0x5A1E00), 8);
  panel.complimentTxt = compliment.RefAs<Text>();

  auto& tapBg = b.Box("SmallTapBg", root, {.anchoredPosition = {0, L.tapPromptY}, .sizeDelta = {420, 170}},
                      {.color = kInkPanel, .cornerRadius = 85, .borderWidth = 5, .borderColor = kWhiteLine,
                       .raycastTarget = false});
  tapBg.gameObject().SetActive(false);
  panel.smallTapBg = tapBg.RefAs<Image>();
  // A sibling of the pill at the same height, not its child, so the prompt stands without the pill
  // at first. It is 1000 wide against the pill's 420, which leaves room for longer texts.
  panel.tapTxt = b.Label("TapTxt", root, {.anchoredPosition = {0, L.tapPromptY}, .sizeDelta = {1000, 170}},
                         "TAP TO SLAP", L.tapPromptFontSize)
                     .RefAs<Text>();

  // Sweet-spot marker with its pulsing ring.
  auto& marker = b.Node("SweetSpot", root, {.sizeDelta = {L.sweetSpotSize, L.sweetSpotSize}});
  // Dot and ring hang on one node, so moving or hiding that node takes both along.
  b.Box("Dot", &marker.transform(), {.sizeDelta = {18, 18}}, {.color = kGreen, .cornerRadius = 9, .raycastTarget = false});
  b.Box("CrossHair", &marker.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
        {.color = Color{0.24f, 0.86f, 0.52f, 0.12f}, .cornerRadius = 1000, .borderWidth = 5, .borderColor = kGreen,
         .raycastTarget = false});
  marker.gameObject().SetActive(false);
  panel.sweatSpot = marker.RefAs<pc::RectTransform>();

  // The crosshair: a ring with a centre dot and its own small label.
  auto& cross = b.Node("CrossHairPointer", root, {.sizeDelta = {L.crossHairSize, L.crossHairSize}});
  b.Box("Ring", &cross.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
        {.color = Color{1, 1, 1, 0.08f}, .cornerRadius = 1000, .borderWidth = 8, .borderColor = Color::White(),
         .raycastTarget = false});
  // The two bars are 0.7 of the ring's size: in a ring of 200 they are 140 long and end 30 short
  // of it on both sides.
  b.Box("H", &cross.transform(), {.sizeDelta = {L.crossHairSize * 0.7f, 6}}, {.color = kRed, .raycastTarget = false});
  b.Box("V", &cross.transform(), {.sizeDelta = {6, L.crossHairSize * 0.7f}}, {.color = kRed, .raycastTarget = false});
  auto& pointer = b.Box("Pointer", &cross.transform(), {.sizeDelta = {14, 14}},
                        {.color = kRed, .cornerRadius = 7, .raycastTarget = false});
  // Its bottom edge stands 6 above the ring, and as a child of the crosshair's node the label
  // travels with it.
  Text& info = b.Label("InfoTxt", &cross.transform(), {.pivot = {0.5f, 0}, .anchoredPosition = {0, L.crossHairSize / 2 + 6},
                                                       .sizeDelta = {360, 56}},
                       "", 44, kRed);
  auto& ch = cross.gameObject().AddComponent<CrossHair>();
  ch.infoTxt = info.RefAs<Text>();
  ch.pointer = pointer.gameObject().GetRef();
  panel.crossHair = ch.RefAs<CrossHair>();

  // Upgrade row along the bottom.
  const float step = L.upgradeButtonWidth + 40;
  using Upgrade = GamePanel::Upgrade;
  // The centres lie one button width plus 40 apart. Buttons of 300 stand at -340, 0 and 340, and
  // the row is 980 wide, which the canvas has to hold.
  UpgradeButton(b, panel, root, Upgrade::HEALTH, "HealthButton", "HEALTH", Color::Hex(0x43A047), -step, L.healthRewardMaxUsage);
  UpgradeButton(b, panel, root, Upgrade::POWER, "PowerButton", "POWER", Color::Hex(0xE53935), 0, L.powerRewardMaxUsage);
  UpgradeButton(b, panel, root, Upgrade::OFFLINE, "OfflineButton", "IDLE", Color::Hex(0x1E88E5), step, L.offlineRewardMaxUsage);

  // Boosts beside the fighters.
  panel.powerSlapBtn = BoostButton(b, root, "PowerSlapButton", "POWER\nSLAP", Color::Hex(0xFF7043), true).RefAs<pc::Button>();
  panel.shieldBtn = BoostButton(b, root, "HelmetButton", "HELMET", Color::Hex(0x26A69A), false).RefAs<pc::Button>();
  // The two references were set just above, so Get gives the buttons here without a check. Keep
  // these calls after both assignments.
  PowerSlapDecoration(b, *panel.powerSlapBtn.Get());
  HelmetDecoration(b, *panel.shieldBtn.Get());
  // Boost labels take two lines; let them wrap.
  for (pc::Button* boost : {panel.powerSlapBtn.Get(), panel.shieldBtn.Get()})
    if (pc::Transform* l = boost->transform().Find("Label")) l->object().GetComponent<Text>()->SetWrap(true);

  // Floating damage number.
  Text& dmg = b.Label("PowerRewardCoinsTxt", root, {.anchoredPosition = {0, 120}, .sizeDelta = {400, 130}}, "", 96, kRed);
  // Hidden by its opacity, not switched off, so raising the alpha is enough to show it.
  dmg.SetAlpha(0);
  panel.powerRewardCoinsTxt = dmg.RefAs<Text>();

  // The knock-out's stamp, low over the arena where the upgrade row stood before the fight.
  Text& ko = b.Label("KoBannerTxt", root, {.anchoredPosition = {0, -560}, .sizeDelta = {1000, 260}}, "K.O.!", 220, kRed);
  ko.SetOutline(true, Color::Hex(0x3A0000), 12);
  // Unlike the damage number, the stamp is switched off as an object and has to be switched on to
  // show. As the panel's last child it is drawn over the other widgets.
  ko.gameObject().SetActive(false);
  panel.koBannerTxt = ko.RefAs<Text>();
}

// --- Home and splash ---

void BuildHome(Builder& b, HomePanel& home, pc::Transform* root) {
  // The shade is see-through, from 0.35 to 0.8 opacity down its gradient, so the arena stays
  // visible behind the title. It does not catch taps; the start button does.
  root->object().AddComponent<Image>(Image::Def{.color = Color{0.05f, 0.05f, 0.15f, 0.35f},
                                                .gradient = Image::Gradient::Vertical,
                                                .gradientColor = Color{0.05f, 0.02f, 0.1f, 0.8f},
                                                .raycastTarget = false});
  Text& title = b.Label("Title", root, {.anchoredPosition = {0, 360}, .sizeDelta = {1000, 220}}, "PALM\nCLASH", 170, kGold);
  title.SetWrap(true);
  title.SetOutline(true, Color::Hex(0x5A1E00), 10);
  b.Label("Tagline", root, {.anchoredPosition = {0, 140}, .sizeDelta = {1000, 80}}, "Slap first. Slap hard.", 54);
  auto& start = b.Button("StartButton", root, {.anchoredPosition = {0, -420}, .sizeDelta = {680, 200}},
                         Color::Hex(0xFF9800), 100);
  b.Label("Label", &start.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}, "START", 96);
  start.SetIsDefault(true);  // Enter and Space start
  home.startBtn = start.RefAs<pc::Button>();
}

// Fills the opaque splash. BuildLevelChanger repeats this background and the title's text, size,
// place and outline for its curtain, so a change here has to be made there as well.
void BuildSplash(Builder& b, pc::Transform* root) {
  root->object().AddComponent<Image>(Image::Def{.color = Color::Hex(0xFF8A00), .gradient = Image::Gradient::Vertical,
                                                .gradientColor = Color::Hex(0xC2185B)});
  Text& title = b.Label("Title", root, {.anchoredPosition = {0, 120}, .sizeDelta = {1000, 420}}, "PALM\nCLASH", 190);
  title.SetWrap(true);
  title.SetOutline(true, Color::Hex(0x4A0E2E), 12);
  b.Label("Studio", root, {.anchorMin = kBottom, .anchorMax = kBottom, .anchoredPosition = {0, 160}, .sizeDelta = {900, 60}},
          "a duel at the table", 44, Color{1, 1, 1, 0.85f});
}

}  // namespace

// Starts from the defaults in UiLayout and lays the data over them. Without a rewardMaxUsage or
// layout block the matching defaults stay as they are.
UiLayout UiLayout::Load(const pc::DataNode& ui) {
  UiLayout l;
  if (ui.Has("rewardMaxUsage")) {
    pc::DataNode m = ui["rewardMaxUsage"];
    l.healthRewardMaxUsage = m["health"].Int();
    l.powerRewardMaxUsage = m["power"].Int();
    l.offlineRewardMaxUsage = m["offline"].Int();
  }
  // The keys are optional, so the block may list just the sizes that differ from the defaults.
  if (ui.Has("layout")) ReadSettings(ui["layout"], l, Keys::Optional);
  return l;
}

// Reads the UI data it needs up front, apart from the compliments, then builds from the bottom
// layer to the top: the screens, the result and idle popups, the HUD, the flying coins, the
// splash, the settings and the consent popup. Moving a block changes what it covers. The returned
// manager lives on the canvas object.
UIManager& BuildGameUi(pc::World& world, const pc::DataNode& uiData, std::shared_ptr<pc::RenderTexture> preview) {
  const UiLayout layout = UiLayout::Load(uiData);
  const std::array<std::string, 4> roundLabels = UIManager::LoadRoundLabels(uiData);
  const float splashHideDelay = uiData["splashHideDelay"].Float();
  const PopupContent popups = PopupContent::Load(uiData);
  Builder b{world, layout};

  pc::Canvas& canvas = pc::CreateCanvas(world, "Canvas");
  pc::Transform* top = &canvas.transform();
  // The manager comes before the widgets because the builders below store their references in it.
  auto& ui = canvas.gameObject().AddComponent<UIManager>(roundLabels);

  // Makes a screen-sized root with a canvas group. The group is added here, before the screen's
  // own component, because BuildRoundEnd expects to find it on the root already.
  auto screen = [&](const char* name) -> pc::Transform* {
    auto& r = b.Fill(name, top);
    r.gameObject().AddComponent<pc::CanvasGroup>();
    return &r.transform();
  };
  pc::Transform* game = screen("GamePanel");
  auto& panel = game->object().AddComponent<GamePanel>();
  BuildGamePanel(b, panel, game);
  // Without this key the panel keeps the list it has. An empty list is reported as an error, since
  // it would leave no compliment to pick. The old list is cleared so that the data replaces it
  // instead of adding to it.
  if (uiData.Has("normalCompliments")) {
    pc::DataNode list = uiData["normalCompliments"];
    if (list.Size() == 0) list.Fail("expected at least one compliment");
    panel.normalCompliments.clear();
    for (size_t i = 0; i < list.Size(); ++i) panel.normalCompliments.push_back(list[i].String());
  }
  pc::Transform* home = screen("HomePanel");
  auto& homePanel = home->object().AddComponent<HomePanel>();
  BuildHome(b, homePanel, home);
  pc::Transform* end = screen("LevelComplatePanel");
  BuildRoundEnd(b, ui, end, std::move(preview));
  // The popups lie over the screens and under the HUD, whose coin counter the payouts fly to.
  BuildResultPopups(b, ui, top);
  BuildOfflineCoinsPopup(b, ui, top);

  BuildHud(b, ui, top);

  // Made after the HUD, so the coins fly over the counter and not behind it.
  auto& coins = b.Fill("CoinsRoot", top);
  ui.coinsRoot = coins.RefAs<pc::RectTransform>();
  auto& prefab = b.CoinIcon("CoinPrefab", &coins.transform(), {.sizeDelta = {70, 70}});
  // The pattern coin is switched off, or it would lie in view on the canvas.
  prefab.gameObject().SetActive(false);
  ui.coinPrefab = prefab.gameObject().GetRef();

  // Comes after the HUD and the coins, so the splash hides them along with the home screen while
  // it is up.
  pc::Transform* splash = screen("SplashScreen");
  splash->object().AddComponent<SplashScreen>(splashHideDelay);
  BuildSplash(b, splash);

  // Over every screen and the HUD: the settings, and the consent popup over them.
  pc::Transform* settingsRoot = screen("SettingsPopup");
  auto& settings = settingsRoot->object().AddComponent<SettingsPopup>();
  BuildSettingsPopup(b, settings, settingsRoot, popups);
  pc::Transform* gdprRoot = screen("GDPRPopup");
  auto& gdpr = gdprRoot->object().AddComponent<GDPRPopup>();
  BuildGdprPopup(b, gdpr, gdprRoot, popups);
  // Init has to follow the two build calls, which fill in the buttons. Run earlier, the settings
  // popup would find its references empty and skip them, and a later Init would not make up for it
  // because wired_ is already set.
  settings.Init();
  gdpr.Init();
  // Plain pointers: both popups are children of the canvas that carries the manager. The settings
  // popup still needs its Bind before its haptics and privacy buttons have something to work on.
  ui.settingsPopup = &settings;
  ui.gdprPopup = &gdpr;
  // Added once the manager knows both popups, so the back key finds them set.
  canvas.gameObject().AddComponent<BackKey>(ui);
  return ui;
}

// Adds the level change curtain as the last child of the manager's canvas, over what BuildGameUi
// made, so that has to run first. The sizes here are fixed numbers, so a default UiLayout is
// enough for the builder.
LevelChanger& BuildLevelChanger(pc::World& world, UIManager& ui, std::shared_ptr<const pc::AnimatorController> controller) {
  UiLayout layout;
  Builder b{world, layout};
  // The root stays active and carries the animator and the changer; just the curtain below it is
  // switched off. Were they on the curtain, they would stop along with it.
  auto& root = b.Fill("LevelChanger", &ui.transform());
  // The curtain shows only while the fader is up; the changer keeps it hidden otherwise.
  auto& curtain = b.Fill("Curtain", &root.transform());
  auto& group = curtain.gameObject().AddComponent<pc::CanvasGroup>();
  group.SetAlpha(0);
  curtain.gameObject().AddComponent<Image>(Image::Def{.color = Color::Hex(0xFF8A00), .gradient = Image::Gradient::Vertical,
                                                      .gradientColor = Color::Hex(0xC2185B)});
  // The splash's own title: its letters are drawn already, so the fade costs no font work.
  auto& logo = b.Node("Logo", &curtain.transform(), {.anchoredPosition = {0, 120}, .sizeDelta = {1000, 420}});
  // The title fills the Logo node, which has the place and size of the splash's title, so the
  // changer can move the logo through its node.
  Text& title = b.Label("Title", &logo.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
                        "PALM\nCLASH", 190);
  title.SetWrap(true);
  title.SetOutline(true, Color::Hex(0x4A0E2E), 12);
  // Switched off as well as clear: with its alpha at 0 alone, the full-screen image could still
  // catch taps.
  curtain.gameObject().SetActive(false);
  // Runs on unscaled time, so the curtain keeps moving while game time is slowed or stopped.
  auto& animator = root.gameObject().AddComponent<pc::Animator>(std::move(controller), pc::Animator::UpdateMode::UnscaledTime);
  // The changer comes last because it takes the animator, the curtain's group and the logo, which
  // have to exist by then.
  return root.gameObject().AddComponent<LevelChanger>(animator, group, logo.gameObject());
}

}  // namespace game
