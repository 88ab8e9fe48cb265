#pragma once
// Ads: the mediation network the game shows its ads through, as a phone's
// mediation SDK offers it: start-up with a consent-dialog state, the user's
// consent, full-screen interstitials and rewarded videos with their
// notifications, a banner, remote variables, a cross-promotion tile and the
// mediation debugger.
//
// Rules of use:
// - One Ads per run, shared through Services::ads, and a system of the frame
//   loop (World::AddSystem): main thread only.
// - Every notification arrives in the network's own Update (frame step 4),
//   never inside the call that caused it: Load answers later with
//   onLoaded or onLoadFailed, Show later with onDisplayed or onDisplayFailed,
//   and a shown ad ends with onHidden (a rewarded one first with onReward
//   when it was watched to the end).
// - Nothing loads or shows before Initialize has been answered with the
//   initialised notification; requests made before are refused (a Load
//   answers onLoadFailed, IsReady answers false, Show answers onDisplayFailed).
// - Ad-unit ids and the SDK key are per-build values; the network never logs
//   or shows the key.
// - The game never reaches the engine to find out what shows: IsShowing
//   tells whether a full-screen ad covers the game now.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/scene.h"

namespace pc {

/// What the network knows, once it has started, about the consent rules for this player.
enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };

/// Handed to the initialised notification.
struct AdsConfiguration {
  ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

enum class AdFormat { Interstitial, Rewarded };

/// Listeners of one full-screen format; any may be empty. `adUnitId` is the
/// unit the notification is about; error codes are the network's own (> 0).
struct AdListeners {
  std::function<void(const std::string& adUnitId)> onLoaded = {};
  std::function<void(const std::string& adUnitId, int errorCode)> onLoadFailed = {};
  std::function<void(const std::string& adUnitId, int errorCode)> onDisplayFailed = {};
  std::function<void(const std::string& adUnitId)> onDisplayed = {};
  std::function<void(const std::string& adUnitId)> onClicked = {};
  /// The player closed it (early or not).
  std::function<void(const std::string& adUnitId)> onHidden = {};
  /// Rewarded only: watched to the end. Label and amount are the network's.
  std::function<void(const std::string& adUnitId, const std::string& label, int amount)> onReward = {};
};

/// Where a banner sits.
enum class BannerPosition { TopCenter, BottomCenter };

class Ads : public System {
 public:
  ~Ads() override = default;

  // --- Start-up ---
  /// Called once when the network has started (after Initialize). Replaces an earlier one.
  virtual void SetOnInitialized(std::function<void(const AdsConfiguration&)> handler) = 0;
  /// The per-build SDK key; kept, never logged.
  virtual void SetSdkKey(std::string key) = 0;
  /// Starts the network; the initialised notification follows (or never
  /// comes, when the network cannot start). A second call does nothing.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  /// The player's consent to personalised ads; may be called any time.
  virtual void SetHasUserConsent(bool consent) = 0;
  /// Opens the mediation debugger over everything (its own close button ends it).
  virtual void ShowMediationDebugger() = 0;

  // --- Remote variables ---
  /// The remote value of `key` as text, or `defaultValue` when the network
  /// delivers none. Read after the initialised notification.
  virtual std::string GetRemoteVariable(std::string_view key, std::string_view defaultValue) const = 0;

  // --- Interstitials and rewarded videos ---
  /// The listeners of `format` (replaces earlier ones).
  virtual void SetListeners(AdFormat format, AdListeners listeners) = 0;
  /// Fetches the next ad of `format` for `adUnitId`.
  virtual void Load(AdFormat format, const std::string& adUnitId) = 0;
  /// Whether a loaded ad of `format` waits to be shown for `adUnitId`.
  virtual bool IsReady(AdFormat format, const std::string& adUnitId) const = 0;
  /// Shows the loaded ad; without one it answers onDisplayFailed.
  virtual void Show(AdFormat format, const std::string& adUnitId) = 0;
  /// Whether a full-screen ad covers the game now.
  virtual bool IsShowing() const = 0;

  // --- Banner ---
  /// Makes the banner of `adUnitId` at `position`, hidden until ShowBanner.
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;

  // --- Cross-promotion ---
  /// Shows the cross-promotion tile with its top-left corner at (x, y) and
  /// the size (w, h), each a percentage of the screen's width or height
  /// (measured from the top left); rotation in degrees. Values are clamped to
  /// 0..100 (rotation to -360..360).
  virtual void ShowCrossPromo(float xPercent, float yPercent, float widthPercent, float heightPercent,
                              float rotation) = 0;
  virtual void HideCrossPromo() = 0;

  /// "none", "local"...; for logs.
  virtual std::string_view BackendName() const = 0;
};

/// The network with nothing to show: it starts at once (consent rules do not
/// apply), has no remote variables, fails every load with no fill and shows
/// no banner or tile. Stands in where no real network is wired, and in tests,
/// so no button can pretend a video was watched.
std::unique_ptr<Ads> CreateNoVideoAds();

}  // namespace pc
