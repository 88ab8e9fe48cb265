/*
 * Builds the widget trees of the settings and consent popups and hands Refs to their buttons and
 * pages to the popup objects, which supply the behaviour. PopupContent::Load reads and checks the
 * addresses and page texts; the two Build functions then lay them out on a card with shared
 * helpers. The social entries are matched purely by index across the key, name, caption, colour
 * and address arrays, so their order has to agree everywhere.
 */
#include "game/ui/popup_builder.h"

#include "game/ui/gdpr_popup.h"
#include "game/ui/image_button.h"
#include "game/ui/open_hyperlinks.h"
#include "game/ui/settings_popup.h"
#include "game/ui/ui_builder_kit.h"
#include "platform/url.h"

namespace game {

using namespace ui_kit;

namespace {

constexpr Color kCard = Color::Hex(0x1B1F3B);
constexpr Color kOrange = Color::Hex(0xFF9800);
constexpr Color kIndigo = Color::Hex(0x5C6BC0);
constexpr Color kOnGreen = Color::Hex(0x43A047);
constexpr Color kOffGrey = Color::Hex(0x616161);

const char* const kSocialKeys[5] = {"twitter", "instagram", "facebook", "youtube", "brightfork"};
const char* const kSocialNames[5] = {"SocialTwitter", "SocialInstagram", "SocialFacebook", "SocialYoutube",
                                     "SocialBrightfork"};
const char* const kSocialCaptions[5] = {"X", "IG", "FB", "YT", "BF"};
constexpr Color kSocialColors[5] = {Color::Hex(0x263238), Color::Hex(0xC2185B), Color::Hex(0x3949AB),
                                    Color::Hex(0xD32F2F), Color::Hex(0xF57C00)};

/// A button with its caption as the "Label" child.
pc::Button& Captioned(Builder& b, const char* name, pc::Transform* parent, const RectDef& def, Color color,
                      const std::string& caption, float fontSize) {
  // The corner radius is half the shorter side, which rounds the ends fully: a 640 by 150 button
  // gets 75 and looks like a pill, a 130 by 130 one gets 65 and becomes a circle.
  pc::Button& button = b.Button(name, parent, def, color, std::min(def.sizeDelta.x, def.sizeDelta.y) / 2);
  // The anchors stretch the label over the whole button, and the negative width keeps it 20 units
  // narrower, so long captions stay off the rounded ends.
  b.Label("Label", &button.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-20, 0}}, caption,
          fontSize);
  return button;
}

/// A dim backdrop that takes every tap, and the card on it.
pc::Transform* Card(Builder& b, pc::Transform* root, Vec2 size) {
  // The dimming image sits on the root itself, so it is drawn behind the card, which is its child.
  root->object().AddComponent<Image>(Image::Def{.color = Color{0, 0, 0, 0.62f}});
  auto& card = b.Box("Card", root, {.sizeDelta = size},
                     {.color = kCard, .cornerRadius = 60, .borderWidth = 6, .borderColor = kGold});
  return &card.transform();
}

/// A rich text block whose links open their pages.
void LinkedText(Builder& b, pc::Transform* parent, const RectDef& def, const std::string& text, float fontSize) {
  auto& node = b.Node("Text", parent, def);
  // The label has to be a raycast target, or clicks would not reach the OpenHyperlinks component
  // added below.
  auto& label = node.gameObject().AddComponent<Text>(Text::Def{.text = text,
                                                               .fontSize = fontSize,
                                                               .color = Color{1, 1, 1, 0.92f},
                                                               .alignment = pc::TextAnchor::UpperLeft,
                                                               .bold = false,
                                                               .wrap = true,
                                                               .lineSpacing = 1.15f,
                                                               .raycastTarget = true});
  node.gameObject().AddComponent<OpenHyperlinks>(label);
}

/// A consent switch: a Button (so the keyboard reaches it) and the toggle it clicks.
ImageButton& Switch(Builder& b, const char* name, pc::Transform* parent, const RectDef& def) {
  pc::Button& button = Captioned(b, name, parent, def, kOnGreen, "ON", 48);
  auto& toggle = button.gameObject().AddComponent<ImageButton>();  // the button clicks it
  // Each state carries both colour and caption. The ON state repeats what the button was built
  // with, so the switch looks right before its first change.
  toggle.onSprite = {.color = kOnGreen, .caption = "ON"};
  toggle.offSprite = {.color = kOffGrey, .caption = "OFF"};
  return toggle;
}

}  // namespace

PopupContent PopupContent::Load(const pc::DataNode& ui) {
  PopupContent c;
  pc::DataNode urls = ui["socialUrls"];
  for (size_t i = 0; i < 5; ++i) {
    pc::DataNode url = urls[kSocialKeys[i]];
    c.socialUrls[i] = url.String();
    // Addresses are checked while loading, so a bad one is reported with the data and not when a
    // player presses the button.
    if (!pc::IsOpenableUrl(c.socialUrls[i])) url.Fail("expected an http or https address with no spaces");
  }
  pc::DataNode pages = ui["consentPages"];
  // The count has to be exactly four, because the loop below and BuildGdprPopup use the fixed
  // indexes 0 to 3.
  if (pages.Size() != 4) pages.Fail("expected four pages");
  for (size_t i = 0; i < 4; ++i) c.consentPages[i] = {pages[i]["title"].String(), pages[i]["text"].String()};
  return c;
}

void BuildSettingsPopup(Builder& b, SettingsPopup& popup, pc::Transform* root, const PopupContent& content) {
  pc::Transform* card = Card(b, root, {880, 1280});
  b.Label("Title", card, {.anchoredPosition = {0, 530}, .sizeDelta = {800, 130}}, "SETTINGS", 96, kGold);

  // Built with the same colour and caption as hapticOnSprite below, so the button starts out
  // showing the ON state.
  pc::Button& haptic = Captioned(b, "HapticButton", card, {.anchoredPosition = {0, 340}, .sizeDelta = {640, 150}},
                                 kOnGreen, "VIBRATION  ON", 56);
  popup.hapticBtn = haptic.RefAs<pc::Button>();
  popup.hapticOnSprite = {.color = kOnGreen, .caption = "VIBRATION  ON"};
  popup.hapticOffSprite = {.color = kOffGrey, .caption = "VIBRATION  OFF"};

  b.Label("FollowUs", card, {.anchoredPosition = {0, 190}, .sizeDelta = {800, 60}}, "FOLLOW US", 40,
          Color{1, 1, 1, 0.8f});
  for (int i = 0; i < 5; ++i) {
    // Centres the row of five: i - 2 runs from -2 to 2, giving x positions -300, -150, 0, 150 and
    // 300. At 130 wide, the buttons are 20 apart.
    pc::Button& social = Captioned(b, kSocialNames[i], card,
                                   {.anchoredPosition = {static_cast<float>(i - 2) * 150, 70}, .sizeDelta = {130, 130}},
                                   kSocialColors[i], kSocialCaptions[i], 46);
    popup.socialBtns[static_cast<size_t>(i)] = social.RefAs<pc::Button>();
  }
  // These indexes follow kSocialKeys, so 2 is the facebook address. A change to the order of the
  // keys has to be made here too.
  popup.twitterUrl = content.socialUrls[0];
  popup.instagramUrl = content.socialUrls[1];
  popup.fbUrl = content.socialUrls[2];
  popup.youtubeUrl = content.socialUrls[3];
  popup.brightforkUrl = content.socialUrls[4];

  pc::Button& privacy = Captioned(b, "PrivacyButton", card, {.anchoredPosition = {0, -110}, .sizeDelta = {640, 120}},
                                  kIndigo, "PRIVACY SETTINGS", 46);
  privacy.gameObject().SetActive(false);  // shown once the consent rules apply
  popup.privacyBtn = privacy.RefAs<pc::Button>();

  pc::Button& resume = Captioned(b, "ResumeButton", card, {.anchoredPosition = {0, -310}, .sizeDelta = {600, 160}},
                                 kOrange, "CONTINUE", 72);
  resume.SetIsDefault(true);  // Enter and Space close the settings, as Escape does
  popup.closeBtn = resume.RefAs<pc::Button>();
  pc::Button& quit = Captioned(b, "QuitButton", card, {.anchoredPosition = {0, -490}, .sizeDelta = {600, 120}},
                               kIndigo, "QUIT", 56);
  popup.quitBtn = quit.RefAs<pc::Button>();
}

void BuildGdprPopup(Builder& b, GDPRPopup& popup, pc::Transform* root, const PopupContent& content) {
  pc::Transform* card = Card(b, root, {940, 1500});
  // The four pages fill the same card on top of one another, so each is built inactive and the
  // popup shows the one it needs through page1 to page4.
  auto page = [&](int index) -> pc::Transform* {
    const std::string name = "Page" + std::to_string(index + 1);
    auto& p = b.Fill(name.c_str(), card);
    const PopupContent::Page& text = content.consentPages[static_cast<size_t>(index)];
    Text& title = b.Label("Title", &p.transform(), {.anchoredPosition = {0, 640}, .sizeDelta = {860, 120}}, text.title,
                          76, kGold);
    title.SetWrap(true);
    // The third page holds the consent switches, so its text gets a short block from y 370 to 570,
    // above the rows at 230 and 60. On the other pages the text runs from -290 to 530, ending
    // above the main button, whose top is at -335.
    const bool switches = index == 2;
    LinkedText(b, &p.transform(),
               {.anchoredPosition = {0, switches ? 470.0f : 120.0f}, .sizeDelta = {800, switches ? 200.0f : 820.0f}},
               text.text, 44);
    p.gameObject().SetActive(false);
    return &p.transform();
  };
  // Each page has one main button, made the default so that the keyboard can confirm the page. It
  // shares its position across pages, and the secondary button sits below it with a gap of 45.
  auto mainButton = [&](pc::Transform* p, const char* name, const char* caption) -> pc::Ref<pc::Button> {
    pc::Button& button = Captioned(b, name, p, {.anchoredPosition = {0, -420}, .sizeDelta = {720, 170}}, kOnGreen,
                                   caption, 64);
    button.SetIsDefault(true);
    return button.RefAs<pc::Button>();
  };
  auto otherButton = [&](pc::Transform* p, const char* name, const char* caption) -> pc::Ref<pc::Button> {
    return Captioned(b, name, p, {.anchoredPosition = {0, -610}, .sizeDelta = {720, 120}}, kIndigo, caption, 46)
        .RefAs<pc::Button>();
  };

  pc::Transform* p1 = page(0);
  popup.buttons.iSupport = mainButton(p1, "GDPRSupportButton", "I SUPPORT");
  popup.buttons.manageDataSettings = otherButton(p1, "GDPRManageButton", "MANAGE DATA SETTINGS");

  pc::Transform* p2 = page(1);
  popup.buttons.next = mainButton(p2, "GDPRNextButton", "NEXT");

  pc::Transform* p3 = page(2);
  // The label covers x from -390 to 130 and the switch from 170 to 390, so a row is centred on the
  // card with a gap of 40. The returned Ref is to the toggle, not to the button that clicks it.
  auto row = [&](const char* label, const char* switchName, float y) {
    b.Label("Label", p3, {.anchoredPosition = {-130, y}, .sizeDelta = {520, 100}}, label, 52, Color::White(),
            pc::TextAnchor::MiddleLeft);
    return Switch(b, switchName, p3, {.anchoredPosition = {280, y}, .sizeDelta = {220, 100}}).RefAs<ImageButton>();
  };
  popup.analyticsBtn = row("Analytics", "AnalyticsSwitch", 230);
  popup.advertisingBtn = row("Personalised ads", "AdvertisingSwitch", 60);
  popup.buttons.accept = mainButton(p3, "GDPRAcceptButton", "ACCEPT");
  popup.buttons.back = otherButton(p3, "GDPRBackButton", "BACK");

  pc::Transform* p4 = page(3);
  popup.buttons.understand = mainButton(p4, "GDPRUnderstandButton", "I UNDERSTAND");
  popup.buttons.fixSettings = otherButton(p4, "GDPRFixButton", "FIX SETTINGS");

  popup.page1 = p1->object().GetRef();
  popup.page2 = p2->object().GetRef();
  popup.page3 = p3->object().GetRef();
  popup.page4 = p4->object().GetRef();
}

}  // namespace game
