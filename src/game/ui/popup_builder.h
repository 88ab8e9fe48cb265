#pragma once
// The settings popup and the consent popup: their content from ui.json and
// their widgets. Script names of the buttons (docs/automation.md):
//   settings  HapticButton, SocialTwitter, SocialInstagram, SocialFacebook,
//             SocialYoutube, SocialBrightfork, PrivacyButton, ResumeButton, QuitButton
//   consent   GDPRSupportButton, GDPRManageButton (page 1), GDPRNextButton (2),
//             AnalyticsSwitch, AdvertisingSwitch, GDPRAcceptButton, GDPRBackButton (3),
//             GDPRFixButton, GDPRUnderstandButton (4)
#include <array>
#include <string>

#include "platform/scene.h"
#include "platform/storage.h"

namespace game {

class SettingsPopup;
class GDPRPopup;
namespace ui_kit {
struct Builder;
}

struct PopupContent {
  /// The social pages by SocialMedia value: twitter, instagram, facebook, youtube, brightfork.
  std::array<std::string, 5> socialUrls;
  struct Page {
    std::string title;
    std::string text;  ///< rich text; <link="https://...">...</link> opens a page
  };
  /// The consent popup's four pages.
  std::array<Page, 4> consentPages;

  /// Reads ui.json's "socialUrls" {"twitter", ...} (web addresses) and
  /// "consentPages" (four {"title", "text"}). Throws pc::DataError naming the key.
  static PopupContent Load(const pc::DataNode& ui);
};

void BuildSettingsPopup(ui_kit::Builder& b, SettingsPopup& popup, pc::Transform* root, const PopupContent& content);
void BuildGdprPopup(ui_kit::Builder& b, GDPRPopup& popup, pc::Transform* root, const PopupContent& content);

}  // namespace game
