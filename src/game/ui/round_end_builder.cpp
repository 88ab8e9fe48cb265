/*
 * Builds the widget trees of the round end screen and of the summary, continue and offline coins
 * popups, with fixed positions and starting texts. Small helpers make the repeated pieces; the
 * builders place them, add the component that runs the screen or popup and store references to the
 * widgets in its public fields. The coin, summary, continue and offline popups get their Init call
 * only after those fields are filled, and UIManager receives plain pointers to them. BuildRoundEnd
 * puts the gift panel, the win streak and the coins popup under its own root and shares one
 * preview texture between the first two.
 */
#include "game/ui/round_end_builder.h"

#include <string>

#include "game/ui/coins_reward_popup.h"
#include "game/ui/continue_popup.h"
#include "game/ui/gift_box.h"
#include "game/ui/gift_panel.h"
#include "game/ui/level_complate_panel.h"
#include "game/ui/offline_coins_popup.h"
#include "game/ui/summary_popup.h"
#include "game/ui/ui_manager.h"
#include "game/ui/win_streak.h"

namespace game {

namespace {

using namespace ui_kit;

constexpr Color kRibbon = Color::Hex(0xE53935);
// Black at 62 % opacity, so the screen under a popup stays visible but clearly behind it.
constexpr Color kDim{0, 0, 0, 0.62f};

/// A card: the panel every group of these screens sits on. A popup's card is
/// nearly opaque, so what lies under it does not read through its text.
Image& Card(Builder& b, const char* name, pc::Transform* parent, Vec2 at, Vec2 size, Color border = kGold,
            bool popup = false) {
  // The opacity goes into `fill` before the gradient's second colour is derived from it, so a
  // popup card is nearly opaque at both ends. The card ignores raycasts because it is only
  // scenery: taps belong to the buttons on it or to the layer behind it.
  Color fill = kInkPanel;
  if (popup) fill.a = 0.95f;
  return b.Box(name, parent, {.anchoredPosition = at, .sizeDelta = size},
               {.color = fill, .cornerRadius = 48, .borderWidth = 6, .borderColor = border,
                .gradient = Image::Gradient::Vertical, .gradientColor = Color::Lerp(fill, Color::Black(), 0.25f),
                .raycastTarget = false});
}

/// A layer over everything below it: a dim backdrop that takes every tap,
/// its own canvas group (a popup of its own for the keyboard), hidden.
pc::Transform* PopupLayer(Builder& b, const char* name, pc::Transform* canvas) {
  auto& r = b.Fill(name, canvas);
  r.gameObject().AddComponent<pc::CanvasGroup>();
  // Unlike the cards and decorations, this image does not turn its raycast target off; that is how
  // it catches the taps that miss the popup's buttons. Callers parent the whole popup to the
  // returned transform, so switching the layer's object on or off takes everything with it.
  r.gameObject().AddComponent<Image>(Image::Def{.color = kDim});
  return &r.transform();
}

/// The label under a video button that tells what the video multiplies by.
void MultiplierTag(Builder& b, pc::Button& video) {
  // The tag hangs on the button's top right corner: both anchors are {1, 1}, so it keeps its place
  // there whatever the button's size, be it 560 or 620 wide.
  auto& tag = b.Box("MultiplierTag", &video.transform(),
                    {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .anchoredPosition = {-20, -8}, .sizeDelta = {130, 76}},
                    {.color = kGold, .cornerRadius = 38, .borderWidth = 4, .borderColor = kGoldDark, .raycastTarget = false});
  // The label is a child of the button and not of the tag, because result_rows::ShowMultiplier
  // looks for "CoinMultiplierTxt" from the button's own transform. It repeats the tag's rectangle
  // to lie on it, so move or resize the two together.
  b.Label("CoinMultiplierTxt", &video.transform(),
          {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .anchoredPosition = {-20, -8}, .sizeDelta = {130, 76}}, "2X", 48,
          Color::Hex(0x5A1E00));
  tag.gameObject().SetActive(true);
}

// These two overloads turn a freshly built widget into the pc::Ref that the panels keep in their
// fields, which saves naming the type at each assignment.
pc::Ref<pc::Text> Ref(Text& t) { return t.RefAs<Text>(); }
pc::Ref<pc::Button> Ref(pc::Button& b) { return b.RefAs<pc::Button>(); }

/// One points row: caption on the left, value (+40) in the middle, an
/// optional shot-type pill on the right. Returns the value label.
Text& PointsRow(Builder& b, pc::Transform* parent, const char* name, const char* caption, float y, float width) {
  // The value sits 40 right of the row's centre and is 220 wide, so it covers -70 to 150. In the
  // coins popup the pill at x 300 begins at 180, which leaves a gap of 30 between them.
  auto& row = b.Node(name, parent, {.anchoredPosition = {0, y}, .sizeDelta = {width, 90}});
  Text& value = b.Label("Value", &row.transform(), {.anchoredPosition = {40, 0}, .sizeDelta = {220, 90}}, "+00", 68, kGold);
  // Anchor and pivot are both on the left edge, so the caption starts 30 in from the row's left
  // end whatever `width` is. Its object is not returned, since the text stays as built.
  b.Label("Caption", &row.transform(),
          {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .pivot = {0, 0.5f}, .anchoredPosition = {30, 0},
           .sizeDelta = {320, 90}},
          caption, 50, Color::White(), pc::TextAnchor::MiddleLeft);
  return value;
}

/// A shot-type pill (background + label) at `at` under `parent`.
struct Pill {
  // Plain pointers to the two widgets, which the scene owns; callers turn them into references at
  // once and do not keep the Pill.
  Image* bg;
  Text* label;
};
Pill ShotPill(Builder& b, pc::Transform* parent, const char* name, Vec2 at) {
  Image& bg = b.Box(name, parent, {.anchoredPosition = at, .sizeDelta = {240, 70}},
                    {.color = Color::Hex(0x8E24AA), .cornerRadius = 35, .borderWidth = 4, .borderColor = kWhiteLine,
                     .raycastTarget = false});
  // The label is a sibling of the background, not its child, so switching the background's object
  // off leaves the label's object alone. It starts empty, and its rectangle repeats the
  // background's to stay centred on it.
  Text& label = b.Label("ShotTypeTxt", parent, {.anchoredPosition = at, .sizeDelta = {240, 70}}, "", 42);
  return {&bg, &label};
}

// --- Gift panel ---

GiftPanel& BuildGiftPanel(Builder& b, pc::Transform* root, std::shared_ptr<pc::RenderTexture> preview) {
  auto& node = b.Node("GiftPanel", root, {.anchoredPosition = {0, 240}, .sizeDelta = {600, 520}});
  node.gameObject().AddComponent<pc::CanvasGroup>();
  auto& panel = node.gameObject().AddComponent<GiftPanel>();
  pc::Transform* t = &node.transform();
  Card(b, "Card", t, {0, 0}, {600, 520}, Color::Hex(0xBA68C8));
  b.Label("Title", t, {.anchoredPosition = {0, 205}, .sizeDelta = {560, 80}}, "NEW FIGHTER", 56, Color::Hex(0xE1BEE7));

  // The jar that fills from the bottom, the wrapped gift over it.
  auto& jar = b.Box("Jar", t, {.anchoredPosition = {0, 30}, .sizeDelta = {280, 260}},
                    {.color = {0, 0, 0, 0.5f}, .cornerRadius = 40, .borderWidth = 5, .borderColor = kWhiteLine,
                     .raycastTarget = false});
  // The mask stretches with the jar, less 16 each way (264 by 244), and its pivot lies on the
  // bottom edge. Scaling y therefore grows it upwards from the floor of the jar; a centred pivot
  // would make it grow from the middle both ways.
  auto& mask = b.Box("MaskImg", &jar.transform(),
                     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .pivot = {0.5f, 0}, .sizeDelta = {-16, -16}},
                     {.color = kGold, .cornerRadius = 32, .gradient = Image::Gradient::Vertical,
                      .gradientColor = Color::Hex(0xF57C00), .raycastTarget = false});
  // A y scale of 0 is the empty jar, matching the "0%" label. The gift is a sibling of the mask,
  // so this scale does not flatten it.
  mask.transform().SetLocalScale({1, 0, 1});
  panel.maskImg = mask.GetRectTransform()->RefAs<pc::RectTransform>();
  // The gift's parts share this node, so one reference in giftImg moves, scales or hides them
  // together. The lid is 214 wide on a box of 190 and overhangs it by 12 on each side.
  auto& gift = b.Node("GiftImg", &jar.transform(), {.anchoredPosition = {0, 30}, .sizeDelta = {190, 170}});
  b.Box("Box", &gift.transform(), {.anchoredPosition = {0, -15}, .sizeDelta = {190, 140}},
        {.color = Color::Hex(0xAB47BC), .cornerRadius = 14, .borderWidth = 5, .borderColor = kWhiteLine, .raycastTarget = false});
  b.Box("Lid", &gift.transform(), {.anchoredPosition = {0, 62}, .sizeDelta = {214, 46}},
        {.color = Color::Hex(0xCE93D8), .cornerRadius = 10, .borderWidth = 5, .borderColor = kWhiteLine, .raycastTarget = false});
  b.Box("RibbonV", &gift.transform(), {.anchoredPosition = {0, 0}, .sizeDelta = {34, 186}},
        {.color = kRibbon, .raycastTarget = false});
  b.Box("RibbonH", &gift.transform(), {.anchoredPosition = {0, -15}, .sizeDelta = {190, 30}},
        {.color = kRibbon, .raycastTarget = false});
  panel.giftImg = gift.gameObject().GetRef();
  // The label is parented to the panel and not to the jar. At y -55 and 90 high it covers -100 to
  // -10, the lower part of the jar, which itself runs from -100 to 160.
  Text& percent = b.Label("UnlockPercentTxt", t, {.anchoredPosition = {0, -55}, .sizeDelta = {260, 90}}, "0%", 72, Color::White());
  panel.unlockPercentTxt = Ref(percent);

  // The preview is 440 high around y 10, so it reaches down to -210 and overlaps the buttons at
  // -170. Its raycast target is off to keep it from taking their taps.
  auto& previewNode = b.Node("PreviewImg", t, {.anchoredPosition = {0, 10}, .sizeDelta = {440, 440}});
  auto& raw = previewNode.gameObject().AddComponent<pc::RawImage>(std::move(preview));
  raw.SetRaycastTarget(false);
  previewNode.gameObject().SetActive(false);
  panel.previewImg = raw.RefAs<pc::RawImage>();

  // Boost and claim occupy the same rectangle, so they are meant to be shown one at a time; both
  // start hidden. The decline button begins at -262, just below the card's edge at -260.
  auto& boost = b.LabelledButton("GiftBoostButton", t, {.anchoredPosition = {0, -170}, .sizeDelta = {420, 100}},
                                 kVideoPurple, "+20%  \u25B6", 54);
  auto& claim = b.LabelledButton("GiftClaimButton", t, {.anchoredPosition = {0, -170}, .sizeDelta = {420, 100}},
                                 kVideoPurple, "CLAIM  \u25B6", 54);
  auto& noThanks = b.LabelledButton("GiftNoThanksButton", t, {.anchoredPosition = {0, -300}, .sizeDelta = {340, 76}},
                                    kDeclineGrey, "NO THANKS", 42);
  // Throughout these screens the default mark goes to buttons that lead on without a video, and to
  // none of the purple video buttons. Keep to that when adding a button.
  noThanks.SetIsDefault(true);
  for (pc::Button* button : {&boost, &claim, &noThanks}) button->gameObject().SetActive(false);
  panel.boostBtn = Ref(boost);
  panel.claimBtn = Ref(claim);
  panel.noThanksBtn = Ref(noThanks);
  // The panel is switched off last, once its widgets exist and its fields are filled; whoever
  // shows it has to activate this node.
  node.gameObject().SetActive(false);
  return panel;
}

// --- Win streak ---

WinStreak& BuildWinStreak(Builder& b, pc::Transform* root, std::shared_ptr<pc::RenderTexture> preview) {
  auto& node = b.Fill("WinStreak", root);
  auto& streak = node.gameObject().AddComponent<WinStreak>();
  pc::Transform* t = &node.transform();

  // The track: a bar that fills to the streak, with gift markers at 2, 5 and 10.
  auto& track = b.Node("WinStreakTrack", t, {.anchoredPosition = {0, -170}, .sizeDelta = {900, 130}});
  b.Label("Caption", &track.transform(), {.anchoredPosition = {0, 40}, .sizeDelta = {900, 56}}, "WIN STREAK", 40,
          Color::White());
  auto& bar = b.Box("Bar", &track.transform(), {.anchoredPosition = {0, -22}, .sizeDelta = {860, 44}},
                    {.color = {0, 0, 0, 0.6f}, .cornerRadius = 22, .borderWidth = 4, .borderColor = kWhiteLine,
                     .raycastTarget = false});
  auto& slider = bar.gameObject().AddComponent<pc::Slider>();
  // The slider is used as a progress bar only, so the player cannot drag it.
  slider.SetInteractable(false);
  // The area is 8 smaller than the bar each way, 4 on every side, which equals the bar's border
  // width. The fill is laid out inside it and so does not cover the white line.
  auto& area = b.Node("FillArea", &bar.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-8, -8}});
  auto& fill = b.Box("Fill", &area.transform(), {.sizeDelta = {0, 0}},
                     {.color = kGreen, .cornerRadius = 18, .gradient = Image::Gradient::Vertical,
                      .gradientColor = Color::Lerp(kGreen, Color::Black(), 0.3f), .raycastTarget = false});
  slider.SetFillRect(fill.GetRectTransform());
  slider.SetMinValue(0);
  slider.SetMaxValue(10);
  // The range is set first, then the starting value of 0, and in the form that raises no change
  // notice while the screen is still being built.
  slider.SetValueWithoutNotify(0);
  // Streak 5 stands one slot further on the bar (the slider's value 6).
  for (auto [value, label] : {std::pair{2.0f, "2"}, std::pair{6.0f, "5"}, std::pair{10.0f, "10"}}) {
    // Maps a slider value of 0 to 10 onto the bar, which is 860 wide and centred: 2 gives -430 +
    // 172 = -258, 6 gives 86 and 10 gives 430, the right end. If the bar's width or the slider's
    // maximum changes, this line must follow.
    const float x = -430 + 860 * value / 10;
    auto& marker = b.Box("Marker", &track.transform(), {.anchoredPosition = {x, -22}, .sizeDelta = {60, 60}},
                         {.color = Color::Hex(0xAB47BC), .cornerRadius = 12, .borderWidth = 4, .borderColor = kWhiteLine,
                          .raycastTarget = false});
    b.Label("Streak", &marker.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}, label, 34);
  }
  streak.winStreakSlider = slider.RefAs<pc::Slider>();

  // The glow behind an opened gift, and what an opened gift shows.
  auto& glow = b.Box("GiftOpenEffect", t, {.anchoredPosition = {0, 290}, .sizeDelta = {620, 620}},
                     {.color = Color{1, 0.85f, 0.3f, 0.35f}, .cornerRadius = 310, .raycastTarget = false});
  auto& glowGroup = glow.gameObject().AddComponent<pc::CanvasGroup>();
  glowGroup.SetBlocksRaycasts(false);
  streak.giftOpenEffect = glowGroup.RefAs<pc::CanvasGroup>();
  // The icon covers y 210 to 450 and the amount 90 to 210, so they meet without overlapping. The
  // fighter's picture uses the same part of the screen, and all three start hidden until a box is
  // opened.
  auto& coinImg = b.CoinIcon("CoinImg", t, {.anchoredPosition = {0, 330}, .sizeDelta = {240, 240}});
  coinImg.gameObject().SetActive(false);
  streak.coinImg = coinImg.gameObject().GetRef();
  Text& coinTxt = b.Label("CoinTxt", t, {.anchoredPosition = {0, 150}, .sizeDelta = {600, 120}}, "", 110, kGold);
  coinTxt.gameObject().SetActive(false);
  streak.coinTxt = Ref(coinTxt);
  auto& characterNode = b.Node("CharacterImg", t, {.anchoredPosition = {0, 290}, .sizeDelta = {520, 520}});
  auto& raw = characterNode.gameObject().AddComponent<pc::RawImage>(std::move(preview));
  raw.SetRaycastTarget(false);
  characterNode.gameObject().SetActive(false);
  streak.characterImg = characterNode.gameObject().GetRef();

  // The box view: the title, three boxes, their values.
  auto& view = b.Node("GiftBoxes", t, {.anchoredPosition = {0, 60}, .sizeDelta = {1000, 900}});
  // GiftUI sits on the view's own node, while the streak keeps only that object in giftUI. The
  // boxes, the title and the prize labels are below this node and appear and vanish with it.
  auto& giftUi = view.gameObject().AddComponent<GiftUI>();
  Text& title = b.Label("TitleTxt", &view.transform(), {.anchoredPosition = {0, 380}, .sizeDelta = {1000, 110}},
                        "PICK A GIFT!", 86, kGold);
  streak.titleTxt = Ref(title);
  // Centres of the three boxes: at 250 wide and 310 apart they leave 60 between neighbours.
  const float xs[3] = {-310, 0, 310};
  for (int i = 0; i < 3; ++i) {
    const std::string name = "GiftBox" + std::to_string(i + 1);
    // The box itself does not turn its raycast target off, while its cap and ribbon do, so a tap
    // on either decoration goes to the box and its button.
    auto& box = b.Box(name.c_str(), &view.transform(), {.anchoredPosition = {xs[i], 60}, .sizeDelta = {250, 220}},
                      {.color = Color::Hex(0xAB47BC), .cornerRadius = 22, .borderWidth = 6, .borderColor = kWhiteLine,
                       .gradient = Image::Gradient::Vertical, .gradientColor = Color::Hex(0x6A1B9A)});
    box.gameObject().AddComponent<pc::CanvasGroup>();
    box.gameObject().AddComponent<pc::Button>();
    auto& giftBox = box.gameObject().AddComponent<GiftBox>();
    // The lid first: the opening lifts the box's first child.
    auto& cap = b.Box("Cap", &box.transform(), {.anchoredPosition = GiftBox::kCapPosition, .sizeDelta = {280, 70}},
                      {.color = Color::Hex(0xCE93D8), .cornerRadius = 14, .borderWidth = 6, .borderColor = kWhiteLine,
                       .raycastTarget = false});
    cap.transform().SetSiblingIndex(0);
    b.Box("Ribbon", &box.transform(), {.sizeDelta = {40, 220}}, {.color = kRibbon, .raycastTarget = false});
    b.Label("Mark", &box.transform(), {.sizeDelta = {250, 220}}, "?", 110);
    giftBox.capTrans = cap.GetRectTransform()->RefAs<pc::RectTransform>();
    // Index i means the same box in all three arrays: the streak holds its canvas group, GiftUI
    // its rectangle and its home position. The home repeats the anchored position given when the
    // box was made, so change both together.
    streak.boxes[i] = box.gameObject().GetComponent<pc::CanvasGroup>()->RefAs<pc::CanvasGroup>();
    giftUi.boxes[i] = box.GetRectTransform()->RefAs<pc::RectTransform>();
    giftUi.homes[i] = {xs[i], 60};
  }
  // What the boxes may hold.
  auto& prizes = b.Node("Prizes", &view.transform(), {.anchoredPosition = {0, -220}, .sizeDelta = {900, 200}});
  b.Label("Caption", &prizes.transform(), {.anchoredPosition = {0, 60}, .sizeDelta = {900, 60}}, "ONE OF THEM HOLDS A FIGHTER",
          40, Color::Hex(0xE1BEE7));
  b.CoinIcon("SmallCoin", &prizes.transform(), {.anchoredPosition = {-300, -30}, .sizeDelta = {70, 70}});
  // "X100" and "X500" are starting texts; GiftUI gets references to both labels so that the
  // amounts can be set later.
  Text& small = b.Label("SmallCoinsTxt", &prizes.transform(), {.anchoredPosition = {-170, -30}, .sizeDelta = {200, 80}},
                        "X100", 56, kGold);
  b.CoinIcon("BigCoin", &prizes.transform(), {.anchoredPosition = {120, -30}, .sizeDelta = {90, 90}});
  Text& big = b.Label("BigCoinsTxt", &prizes.transform(), {.anchoredPosition = {270, -30}, .sizeDelta = {220, 80}},
                      "X500", 56, kGold);
  giftUi.smallCoinsTxt = Ref(small);
  giftUi.bigCoinsTxt = Ref(big);
  // The view is hidden as a whole, so the boxes and labels inside can stay active themselves and
  // need no switching one by one.
  view.gameObject().SetActive(false);
  streak.giftUI = view.gameObject().GetRef();

  // The two buttons have places of their own, retry from -320 to -180 and claim from -505 to -355,
  // so both can be on screen at once. They start hidden.
  auto& retry = b.LabelledButton("StreakRetryButton", t, {.anchoredPosition = {0, -250}, .sizeDelta = {620, 140}},
                                 kVideoPurple, "ANOTHER BOX  \u25B6", 56);
  auto& claim = b.LabelledButton("StreakClaimButton", t, {.anchoredPosition = {0, -430}, .sizeDelta = {520, 150}},
                                 kGoOrange, "CLAIM", 70);
  claim.SetIsDefault(true);
  retry.gameObject().SetActive(false);
  claim.gameObject().SetActive(false);
  streak.retryGiftBtn = Ref(retry);
  streak.claimGiftBtn = Ref(claim);
  return streak;
}

// --- The round coins popup (inside the round end screen) ---

CoinsRewardPopup& BuildCoinsRewardPopup(Builder& b, pc::Transform* root) {
  // The node is built at the position below the streak track, the same -500 as withStreakY. Moving
  // to withoutStreakY lifts it by 60, so the bottom edge of the 560 high card goes from -780 to
  // -720.
  auto& node = b.Node("CoinsRewardPopup", root, {.anchoredPosition = {0, -500}, .sizeDelta = {920, 560}});
  node.gameObject().AddComponent<pc::CanvasGroup>();
  auto& popup = node.gameObject().AddComponent<CoinsRewardPopup>();
  // Under the streak track; without it the card moves up into its place
  // (the bottom of the screen belongs to the ad banner).
  popup.withStreakY = -500;
  popup.withoutStreakY = -440;
  pc::Transform* t = &node.transform();
  Card(b, "Card", t, {0, 0}, {920, 560}, kGold, true);
  popup.titleTxt = Ref(b.Label("TitleTxt", t, {.anchoredPosition = {0, 220}, .sizeDelta = {880, 90}}, "LEVEL 1", 66, kGold));
  popup.roundVicTxt = Ref(PointsRow(b, t, "VictoryRow", "VICTORY", 130, 860));
  popup.roundBonusTxt = Ref(PointsRow(b, t, "BonusRow", "K.O. BONUS", 45, 860));
  // The pill is a child of the popup, not of the bonus row, so its y of 45 must be kept equal to
  // that row's y by hand.
  Pill pill = ShotPill(b, t, "BonusTypeBg", {300, 45});
  popup.bonusTypeBg = pill.bg->RefAs<pc::Graphic>();
  popup.roundShotTypeTxt = Ref(*pill.label);
  b.CoinIcon("TotalCoin", t, {.anchoredPosition = {-120, -45}, .sizeDelta = {76, 76}});
  popup.totalTxt = Ref(b.Label("TotalTxt", t, {.anchoredPosition = {40, -45}, .sizeDelta = {300, 100}}, "000", 90, kGold));
  auto& video = b.LabelledButton("CoinsRewardButton", t, {.anchoredPosition = {0, -150}, .sizeDelta = {560, 120}},
                                 kVideoPurple, "CLAIM  \u25B6", 56);
  MultiplierTag(b, video);
  auto& noThanks = b.LabelledButton("CoinsNoThanksButton", t, {.anchoredPosition = {0, -245}, .sizeDelta = {380, 70}},
                                    kDeclineGrey, "NO THANKS", 38);
  noThanks.SetIsDefault(true);
  popup.rewardBtn = Ref(video);
  popup.noThanksBtn = Ref(noThanks);
  // Init comes last, when the labels, the pill and both buttons are already in their fields; a
  // field filled after this line would still be empty while Init runs.
  popup.Init();
  return popup;
}

}  // namespace

// --- The round end screen ---

LevelComplatePanel& BuildRoundEnd(Builder& b, UIManager& ui, pc::Transform* root,
                                  std::shared_ptr<pc::RenderTexture> preview) {
  // The backdrop and the panel component go onto `root` itself, so switching that one object on or
  // off covers the whole round end screen.
  auto& bg = root->object().AddComponent<Image>(Image::Def{.color = Color{0.03f, 0.03f, 0.1f, 0.45f}});
  auto& panel = root->object().AddComponent<LevelComplatePanel>();
  panel.background = bg.RefAs<Image>();

  Text& ko = b.Label("KoTxt", root, {.anchoredPosition = {0, 720}, .sizeDelta = {1040, 180}}, "K.O.", 124, kGold);
  ko.SetOutline(true, Color::Hex(0x5A1E00), 10);
  panel.koTxt = Ref(ko);
  // The champion and the loss texts share one rectangle at y 560 and belong to opposite outcomes;
  // shown together they would print over each other.
  Text& champion = b.Label("ChampionTxt", root, {.anchoredPosition = {0, 560}, .sizeDelta = {1000, 130}}, "CHAMPION",
                           110, Color::White());
  champion.SetOutline(true, kGoldDark, 8);
  panel.championTxt = Ref(champion);
  Text& lost = b.Label("ResultTxt", root, {.anchoredPosition = {0, 560}, .sizeDelta = {1000, 130}}, "YOU LOST", 100, kRed);
  lost.SetOutline(true, Color::Hex(0x4A0000), 8);
  panel.resultTxt = Ref(lost);

  // A plain win in NORMAL mode: the round's points, kept for the summary.
  auto& winner = b.Node("KoWinner", root, {.anchoredPosition = {0, 420}, .sizeDelta = {900, 340}});
  Card(b, "Card", &winner.transform(), {0, 0}, {900, 340});
  b.Label("KOTxt", &winner.transform(), {.anchoredPosition = {0, 120}, .sizeDelta = {860, 70}}, "ROUND WON", 56, kGold);
  // Unlike PointsRow, this row has a coin between caption and value and returns no label. Only the
  // koWinner group is stored in the panel, so the object names are the one handle this function
  // leaves on the texts inside; rename them with care.
  auto victoryRow = [&](const char* name, const char* caption, float y) {
    auto& row = b.Node(name, &winner.transform(), {.anchoredPosition = {0, y}, .sizeDelta = {860, 100}});
    b.Label("Value", &row.transform(), {.anchoredPosition = {200, 0}, .sizeDelta = {240, 100}}, "00", 80, kGold);
    b.CoinIcon("Coin", &row.transform(), {.anchoredPosition = {60, 0}, .sizeDelta = {64, 64}});
    b.Label("Caption", &row.transform(),
            {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .pivot = {0, 0.5f}, .anchoredPosition = {40, 0},
             .sizeDelta = {360, 100}},
            caption, 52, Color::White(), pc::TextAnchor::MiddleLeft);
  };
  victoryRow("VictoryCoins", "VICTORY", 35);
  victoryRow("KOBonusCoins", "K.O. BONUS", -55);
  auto& type = b.Box("BonusTypeBg", &winner.transform(), {.anchoredPosition = {0, -128}, .sizeDelta = {300, 64}},
                     {.color = Color::Hex(0x8E24AA), .cornerRadius = 40, .borderWidth = 4, .borderColor = kWhiteLine,
                      .raycastTarget = false});
  // Here the text is a child of its background and stretched over it, so hiding the background
  // hides the text too, unlike in ShotPill.
  b.Label("TypeTxt", &type.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}, "", 42);
  panel.koWinner = winner.RefAs<pc::RectTransform>();

  // A championship won in NORMAL mode: the cup.
  auto& champ = b.Node("ChampWinner", root, {.anchoredPosition = {0, -330}, .sizeDelta = {700, 300}});
  // The three pieces overlap slightly so that no gap shows: the cup ends at -45 where the stem has
  // begun at -40, and the stem ends at -100 inside the foot, which starts at -93.
  b.Box("Cup", &champ.transform(), {.anchoredPosition = {0, 40}, .sizeDelta = {200, 170}},
        {.color = kGold, .cornerRadius = 70, .borderWidth = 8, .borderColor = kGoldDark, .gradient = Image::Gradient::Vertical,
         .gradientColor = Color::Hex(0xF0A800), .raycastTarget = false});
  b.Box("Stem", &champ.transform(), {.anchoredPosition = {0, -70}, .sizeDelta = {50, 60}}, {.color = kGoldDark, .raycastTarget = false});
  b.Box("Foot", &champ.transform(), {.anchoredPosition = {0, -110}, .sizeDelta = {160, 34}},
        {.color = kGoldDark, .cornerRadius = 10, .raycastTarget = false});
  panel.champWinner = champ.RefAs<pc::RectTransform>();

  // After a loss: the one-slap second chance.
  auto& oneSlap = b.Node("OneSlap", root, {.anchoredPosition = {0, 270}, .sizeDelta = {900, 400}});
  Card(b, "Card", &oneSlap.transform(), {0, 0}, {900, 400}, kVideoPurple);
  b.Label("Caption", &oneSlap.transform(), {.anchoredPosition = {0, 110}, .sizeDelta = {860, 80}}, "ONE MORE SLAP?", 66,
          Color::White());
  b.Label("Hint", &oneSlap.transform(), {.anchoredPosition = {0, 40}, .sizeDelta = {860, 60}},
          "the next slap wins the round", 40, Color::Hex(0xD1C4E9));
  auto& oneSlapVideo = b.LabelledButton("OneSlapRewardButton", &oneSlap.transform(),
                                        {.anchoredPosition = {0, -90}, .sizeDelta = {600, 170}}, kVideoPurple,
                                        "ONE SLAP  \u25B6", 72);
  // The group and its video button are stored apart. The decline button is not in this group: it
  // is built on the root further down, so hiding oneSlap does not hide it.
  panel.oneSlap = oneSlap.RefAs<pc::RectTransform>();
  panel.oneSlapRewardBtn = Ref(oneSlapVideo);

  // The consolation coins of a declined second chance.
  auto& loser = b.Node("KoLoser", root, {.anchoredPosition = {0, -330}, .sizeDelta = {600, 160}});
  b.CoinIcon("Coin", &loser.transform(), {.anchoredPosition = {-150, 0}, .sizeDelta = {120, 120}});
  panel.failedCoinsTxt = Ref(b.Label("FailedCoinsTxt", &loser.transform(), {.anchoredPosition = {70, 0}, .sizeDelta = {320, 150}},
                                     "+000", 110, kGold));
  panel.koLoser = loser.RefAs<pc::RectTransform>();

  // Both calls copy the shared pointer, so the gift panel and the win streak show the same texture
  // and it lives as long as either image holds it. Whatever is rendered into it appears in both.
  panel.giftPanel = BuildGiftPanel(b, root, preview).RefAs<GiftPanel>();
  panel.winStreak = BuildWinStreak(b, root, preview).RefAs<WinStreak>();
  // The coins popup is the one part here that goes to UIManager and not to the panel. The pointer
  // is plain and owns nothing: it is valid only while the popup's object exists.
  ui.coinsRewardPopup = &BuildCoinsRewardPopup(b, root);

  // The decline button covers y -555 to -445 and the main button -765 to -595, which leaves 40
  // between them, so they do not collide if both are shown.
  auto& decline = b.LabelledButton("OneSlapNoThanksButton", root, {.anchoredPosition = {0, -500}, .sizeDelta = {460, 110}},
                                   kDeclineGrey, "NO THANKS", 52);
  decline.SetIsDefault(true);
  panel.noThanksBtn = Ref(decline);
  // The main button stays clear of the ad banner and the consent reminder at the bottom.
  auto& main = b.LabelledButton("RetryButton", root, {.anchoredPosition = {0, -680}, .sizeDelta = {820, 170}}, kGoOrange,
                                "NEXT ROUND", 66, "Text");
  main.SetIsDefault(true);
  panel.retryBtn = Ref(main);
  return panel;
}

// --- Popups over the screens ---

void BuildResultPopups(Builder& b, UIManager& ui, pc::Transform* canvas) {
  {
    pc::Transform* layer = PopupLayer(b, "SummaryPopup", canvas);
    auto& popup = layer->object().AddComponent<SummaryPopup>();
    // The red sheet is made before the card and is larger, 1000 by 1400 against 960 by 1320, so it
    // stands out as a rim of 20 at the sides and 40 above and below.
    auto& failedBg = b.Box("FailedBgImg", layer, {.sizeDelta = {1000, 1400}},
                           {.color = Color{0.45f, 0.05f, 0.08f, 0.55f}, .cornerRadius = 60, .raycastTarget = false});
    popup.failedBgImg = failedBg.RefAs<pc::Graphic>();
    Card(b, "Card", layer, {0, 0}, {960, 1320}, kGold, true);
    popup.titleTxt = Ref(b.Label("TitleTxt", layer, {.anchoredPosition = {0, 540}, .sizeDelta = {900, 150}}, "CHAMPION", 120, kGold));
    // The cross is centred on the title's own position, so it strikes through the word when both
    // are shown.
    Text& cross = b.Label("CrossTxt", layer, {.anchoredPosition = {0, 540}, .sizeDelta = {600, 150}}, "X", 170, kRed);
    popup.crossTxt = Ref(cross);
    popup.failedTxt = Ref(b.Label("FailedTxt", layer, {.anchoredPosition = {0, 420}, .sizeDelta = {900, 70}},
                                  "the championship starts again", 44, Color::Hex(0xFFCDD2)));
    // The headers stand at x -85 and 100, the same as the value columns in the rows below; move a
    // header and its column together.
    b.Label("VictoryHeader", layer, {.anchoredPosition = {-85, 330}, .sizeDelta = {220, 60}}, "VICTORY", 38,
            Color::Hex(0xB0BEC5));
    b.Label("BonusHeader", layer, {.anchoredPosition = {100, 330}, .sizeDelta = {220, 60}}, "BONUS", 38,
            Color::Hex(0xB0BEC5));
    for (int i = 0; i < 3; ++i) {
      // Gives 230, 110 and -10: rows of 100 with 20 between them, the last one ending at -60,
      // above the total's caption at -140.
      const float y = 230 - 120.0f * i;
      const std::string caption = "ROUND " + std::to_string(i + 1);
      auto& row = b.Node(("Round" + std::to_string(i + 1)).c_str(), layer, {.anchoredPosition = {0, y}, .sizeDelta = {900, 100}});
      b.Label("Caption", &row.transform(),
              {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .pivot = {0, 0.5f}, .anchoredPosition = {30, 0},
               .sizeDelta = {260, 100}},
              caption, 46, Color::White(), pc::TextAnchor::MiddleLeft);
      // Across the 900 wide row the victory points cover -175 to 5, the bonus 10 to 190 and the
      // pill 200 to 440, inside the edge at 450. There is little room left to widen a column.
      popup.roundVicTxt[i] = Ref(b.Label("VicTxt", &row.transform(), {.anchoredPosition = {-85, 0}, .sizeDelta = {180, 100}}, "+00", 62, kGold));
      popup.roundBonusTxt[i] = Ref(b.Label("BonusTxt", &row.transform(), {.anchoredPosition = {100, 0}, .sizeDelta = {180, 100}}, "+00", 62, kGold));
      // Here the pill's parent is the row, so its y of 0 follows the row, and index i ties it to
      // the points of the same round.
      Pill pill = ShotPill(b, &row.transform(), "BonusTypeBg", {320, 0});
      popup.bonusTypeBg[i] = pill.bg->RefAs<pc::Graphic>();
      popup.roundShotTypeTxt[i] = Ref(*pill.label);
    }
    b.Label("TotalCaption", layer, {.anchoredPosition = {0, -140}, .sizeDelta = {600, 60}}, "TOTAL", 48, Color::Hex(0xB0BEC5));
    b.CoinIcon("TotalCoin", layer, {.anchoredPosition = {-150, -240}, .sizeDelta = {100, 100}});
    popup.totalTxt = Ref(b.Label("TotalTxt", layer, {.anchoredPosition = {40, -240}, .sizeDelta = {320, 130}}, "000", 120, kGold));
    auto& video = b.LabelledButton("SummaryRewardButton", layer, {.anchoredPosition = {0, -410}, .sizeDelta = {620, 150}},
                                   kVideoPurple, "CLAIM  \u25B6", 64);
    MultiplierTag(b, video);
    // The plain claim button takes the place of the video button at y -410, so the two are
    // alternatives. The decline button below belongs with the video offer.
    auto& claim = b.LabelledButton("SummaryClaimButton", layer, {.anchoredPosition = {0, -410}, .sizeDelta = {520, 150}},
                                   kGoOrange, "CLAIM", 72);
    claim.SetIsDefault(true);
    auto& noThanks = b.LabelledButton("SummaryNoThanksButton", layer,
                                      {.anchoredPosition = {0, -560}, .sizeDelta = {420, 100}}, kDeclineGrey, "NO THANKS", 46);
    noThanks.SetIsDefault(true);
    popup.rewardBtn = Ref(video);
    popup.claimBtn = Ref(claim);
    popup.noThanksBtn = Ref(noThanks);
    // As in the coins popup, Init runs after the last field is set, and only then does UIManager
    // get the pointer.
    popup.Init();
    ui.summaryPopup = &popup;
  }
  {
    // The second block reuses the names of the first for a separate layer, so the two popups share
    // no widgets and can be shown independently.
    pc::Transform* layer = PopupLayer(b, "ContinuePopup", canvas);
    auto& popup = layer->object().AddComponent<ContinuePopup>();
    Card(b, "Card", layer, {0, 0}, {860, 900}, kVideoPurple, true);
    b.Label("TitleTxt", layer, {.anchoredPosition = {0, 320}, .sizeDelta = {800, 120}}, "CONTINUE?", 100, Color::White());
    // "5" is only the starting text; the popup keeps a reference to the label to count down on it.
    popup.countdownTxt = Ref(b.Label("CountdownTxt", layer, {.anchoredPosition = {0, 110}, .sizeDelta = {400, 260}}, "5", 240, kGold));
    auto& video = b.LabelledButton("ContinueButton", layer, {.anchoredPosition = {0, -140}, .sizeDelta = {600, 160}},
                                   kVideoPurple, "CONTINUE  \u25B6", 64);
    auto& noThanks = b.LabelledButton("ContinueNoThanksButton", layer,
                                      {.anchoredPosition = {0, -310}, .sizeDelta = {420, 100}}, kDeclineGrey, "NO THANKS", 46);
    noThanks.SetIsDefault(true);
    popup.rewardBtn = Ref(video);
    popup.noThanksBtn = Ref(noThanks);
    popup.Init();
    ui.continuePopup = &popup;
  }
}

void BuildOfflineCoinsPopup(Builder& b, UIManager& ui, pc::Transform* canvas) {
  // A builder of its own, apart from the two result popups, but made the same way: a dim layer, a
  // card, the widgets, then the fields and Init.
  pc::Transform* layer = PopupLayer(b, "OfflineCoinsPopup", canvas);
  auto& popup = layer->object().AddComponent<OfflineCoinsPopup>();
  Card(b, "Card", layer, {0, 0}, {900, 920}, kGold, true);
  b.Label("TitleTxt", layer, {.anchoredPosition = {0, 330}, .sizeDelta = {860, 120}}, "WELCOME BACK!", 86, kGold);
  b.Label("Caption", layer, {.anchoredPosition = {0, 225}, .sizeDelta = {860, 70}}, "coins earned while you were away",
          42, Color::Hex(0xCFD8DC));
  b.CoinIcon("Coin", layer, {.anchoredPosition = {-170, 60}, .sizeDelta = {150, 150}});
  popup.coinsTxt = Ref(b.Label("CoinsTxt", layer, {.anchoredPosition = {60, 60}, .sizeDelta = {360, 180}}, "000", 150, kGold));
  // The video button and the plain claim have separate places here, -235 to -85 and -390 to -270,
  // so both choices can be offered together.
  auto& video = b.LabelledButton("OfflineRewardButton", layer, {.anchoredPosition = {0, -160}, .sizeDelta = {620, 150}},
                                 kVideoPurple, "DOUBLE  \u25B6", 64);
  MultiplierTag(b, video);
  if (pc::Transform* tag = video.transform().Find("CoinMultiplierTxt"))
    tag->object().GetComponent<Text>()->SetText("2X");
  auto& claim = b.LabelledButton("OfflineClaimButton", layer, {.anchoredPosition = {0, -330}, .sizeDelta = {440, 120}},
                                 kGoOrange, "CLAIM", 60);
  claim.SetIsDefault(true);
  popup.rewardBtn = Ref(video);
  popup.claimBtn = Ref(claim);
  popup.Init();
  // The layer is switched off after Init, with its widgets already wired, so the popup stays out
  // of sight until its object is activated. UIManager's pointer stays valid meanwhile, since an
  // inactive object still exists.
  layer->object().SetActive(false);
  ui.offlineCoinsPopup = &popup;
}

}  // namespace game
