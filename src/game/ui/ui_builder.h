#pragma once
// Builds the game's UI tree: the root canvas with the screen manager, the
// four screens, the head-up display, the in-match screen's meter and buttons,
// and the flying-coin layer. Layout values come from ui.json.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/animation.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/storage.h"

namespace game {

class UIManager;
class LevelChanger;

/// Sizes and places of the HUD at the 1080x1920 reference (canvas units).
struct UiLayout {
  float topMargin = 36;
  float sideMargin = 30;
  float coinCounterWidth = 300;
  float coinCounterHeight = 100;
  float portraitSize = 130;
  float healthBarWidth = 330;
  float healthBarHeight = 52;
  float upgradeButtonWidth = 300;
  float upgradeButtonHeight = 270;
  float upgradeRowBottom = 186;  ///< above the ad banner (110) and the consent reminder
  float consentBannerBottom = 118;
  float consentBannerHeight = 62;
  float boostButtonSize = 210;
  float boostButtonY = -40;
  float tapPromptY = -260;
  float tapPromptFontSize = 112;
  float complimentY = 330;
  float complimentFontSize = 130;
  float crossHairSize = 120;
  float sweetSpotSize = 56;
  /// How often each upgrade's video may be used per visit of the in-match screen.
  int32_t healthRewardMaxUsage = 1;
  int32_t powerRewardMaxUsage = 1;
  int32_t offlineRewardMaxUsage = 1;

  /// Optional keys of ui.json's "layout" (and "rewardMaxUsage") override the defaults above.
  static UiLayout Load(const pc::DataNode& ui);

  /// visit("key", field) for every key of ui.json's "layout", in declared order.
  template <class S, class Visit>
  static void ForEachField(S& s, Visit&& visit) {
    visit("topMargin", s.topMargin);
    visit("sideMargin", s.sideMargin);
    visit("coinCounterWidth", s.coinCounterWidth);
    visit("coinCounterHeight", s.coinCounterHeight);
    visit("portraitSize", s.portraitSize);
    visit("healthBarWidth", s.healthBarWidth);
    visit("healthBarHeight", s.healthBarHeight);
    visit("upgradeButtonWidth", s.upgradeButtonWidth);
    visit("upgradeButtonHeight", s.upgradeButtonHeight);
    visit("upgradeRowBottom", s.upgradeRowBottom);
    visit("consentBannerBottom", s.consentBannerBottom);
    visit("consentBannerHeight", s.consentBannerHeight);
    visit("boostButtonSize", s.boostButtonSize);
    visit("boostButtonY", s.boostButtonY);
    visit("tapPromptY", s.tapPromptY);
    visit("tapPromptFontSize", s.tapPromptFontSize);
    visit("complimentY", s.complimentY);
    visit("complimentFontSize", s.complimentFontSize);
    visit("crossHairSize", s.crossHairSize);
    visit("sweetSpotSize", s.sweetSpotSize);
  }
};

/// Creates the canvas and everything on it; returns the screen manager (on
/// the canvas object). `ui` is ui.json's root; `preview` (may be null) is
/// the preview camera's texture, shown where a gift character is revealed.
UIManager& BuildGameUi(pc::World& world, const pc::DataNode& ui, std::shared_ptr<pc::RenderTexture> preview = nullptr);

/// The championship fader over everything on `ui`'s canvas, driven by
/// `controller` (the "fader" controller of assets/animation/fader.json).
LevelChanger& BuildLevelChanger(pc::World& world, UIManager& ui, std::shared_ptr<const pc::AnimatorController> controller);

}  // namespace game
