#pragma once
// The local ad network: a mediation network with no server behind it. It
// starts after a delay, reports a consent-dialog state, fills loads after a
// latency at a fill rate, and shows its ads itself on a canvas of their own
// with the UI toolkit, in a window and headless alike: a full-screen
// interstitial whose close button comes after a short wait, a rewarded video
// with a countdown (closing it early pays nothing), a banner bar, the
// cross-promotion tile and the mediation debugger. Remote variables come
// from a JSON object handed in at creation.
//
// Every knob below has a default and the script command {"ads": {...}}
// (RegisterAutomation; docs/automation.md lists the keys). Its times are real
// seconds; the same seed, knobs and input give the same notifications on the
// same frames.
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/ads.h"

namespace pc {

class World;

struct LocalAdsSettings {
  /// Real seconds from Initialize to the initialised notification; nullopt: it never starts.
  std::optional<float> startDelay = 1.0f;
  /// What the initialised notification says about the consent rules.
  ConsentDialogState consent = ConsentDialogState::DoesNotApply;
  float loadLatency = 0.5f;     ///< real seconds from a load to its answer, >= 0
  float fillRate = 1.0f;        ///< 0..1: the share of loads that fill (drawn from the network's own seed)
  bool displayFails = false;    ///< every show fails to display (the ad is used up)
  float closeDelay = 2.0f;      ///< real seconds before an interstitial's close button shows
  float videoSeconds = 5.0f;    ///< a rewarded video's countdown, > 0
  /// Watch: the video plays to its end and pays; CloseEarly: the viewer
  /// closes it half a second in, with no reward.
  enum class Reward { Watch, CloseEarly } reward = Reward::Watch;
  bool autoClick = false;       ///< every ad shown is clicked once as it shows
};

/// The remote variables: key to text.
using RemoteVariables = std::map<std::string, std::string, std::less<>>;

/// Reads a JSON object of remote variables: text values as they are, numbers
/// and bools as their JSON text. Anything else (a nested object, an array,
/// null) is refused with a line naming the key in `error`.
std::optional<RemoteVariables> RemoteVariablesFromJson(const nlohmann::json& object, std::string* error);

/// Changes `settings` by the keys of one {"ads": {...}} value. Unknown keys
/// and wrong values are refused with a one-line reason (nothing changes
/// then). "ready" and "debugger" are actions, not settings: they are left for
/// the caller and not checked here.
bool ApplyLocalAdsKnobs(const nlohmann::json& knobs, LocalAdsSettings& settings, std::string* error);

class LocalAds : public Ads {
 public:
  /// The network of `world` (which must outlive it): draws on canvases of
  /// its own there. `seed` drives the fill draws.
  static std::unique_ptr<LocalAds> Create(World& world, LocalAdsSettings settings, RemoteVariables remote,
                                          uint64_t seed);

  /// Installs the "ads" script command (settings, "ready" waits, the
  /// debugger); cleared again when this network goes.
  virtual void RegisterAutomation() = 0;
  virtual const LocalAdsSettings& Settings() const = 0;
  /// Replaces the knobs (a consent or start delay change counts only before
  /// the network has started).
  virtual void SetSettings(const LocalAdsSettings& settings) = 0;
  /// Hides the debugger overlay if it shows.
  virtual void HideMediationDebugger() = 0;
};

}  // namespace pc
