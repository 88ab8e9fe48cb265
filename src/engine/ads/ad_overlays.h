#pragma once
// What the local ad network draws, built with the UI toolkit on canvases of
// its own: the banner and the cross-promotion tile over the screens (they take
// the pointer, not the keyboard's focus), the full-screen interstitial and
// rewarded video above them, and the mediation debugger above those. Headless
// runs build the same objects, so scripts click the same buttons:
//   AdClose        ends an interstitial once it may be closed, or a rewarded
//                  video once it has paid
//   AdSkip         closes a rewarded video early (no reward)
//   AdClick        the ad's "LEARN MORE"
//   AdBanner, CrossPromoTile
//   AdDebuggerClose, AdDebuggerInterstitial (the debugger's "show a test
//                  interstitial", which shows the loaded one)
// This class only draws and reports presses; the network keeps the state.
#include <functional>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/ref.h"
#include "platform/scene.h"

namespace pc {

class Text;
class Image;

class AdOverlays {
 public:
  /// What the buttons report. Set once; each may be empty.
  struct Presses {
    std::function<void()> close, skip, click, banner, tile, debuggerClose, testInterstitial;
  };

  /// Builds nothing yet: every piece is made the first time it shows. `world` must outlive this.
  AdOverlays(World& world, Presses presses);

  // --- Full screen ---
  enum class Kind { Interstitial, Rewarded };
  /// Shows a fresh interstitial or rewarded video over everything but the debugger.
  void ShowFullScreen(Kind kind);
  void HideFullScreen();
  bool FullScreenShown() const;
  /// Interstitial: "Close in N" while `secondsLeft` > 0, then the close button.
  void SetCloseIn(float secondsLeft);
  /// Rewarded: "Reward in N" and the progress bar at `played` (0..1) of the video.
  void SetCountdown(float secondsLeft, float played);
  /// Rewarded: the video has paid; the skip button gives way to the close button.
  void SetRewardEarned();

  // --- Banner and tile ---
  void ShowBanner(BannerPosition position, Color background);
  void HideBanner();
  bool BannerShown() const;
  /// Top-left corner and size in percent of the screen (from the top left).
  void ShowTile(float xPercent, float yPercent, float widthPercent, float heightPercent, float rotation);
  void HideTile();
  bool TileShown() const;

  // --- Debugger ---
  void ShowDebugger();
  void HideDebugger();
  bool DebuggerShown() const;
  /// The lines of the placements' states.
  void SetDebuggerText(const std::string& text);

 private:
  World& world_;
  Presses presses_;
  Ref<SceneObject> overCanvas_, banner_, tile_;
  Ref<SceneObject> fullCanvas_, closeButton_, skipButton_, progressBar_;
  Ref<Image> progressFill_;
  Ref<Text> headline_, body_, closeInText_, countdownText_;
  Ref<SceneObject> debuggerCanvas_;
  Ref<Text> debuggerText_;

  void BuildOver();
  void BuildFull();
  void BuildDebugger();
};

}  // namespace pc
