#pragma once
// Ads: the mediation network behind rewarded videos.
//
// Rules of use:
// - One Ads per run, shared through Services::ads. Main thread only.
// - ShowRewarded either starts a video and answers true, or answers false
//   at once and calls nothing. A started video later calls onReward (earned)
//   and then onClosed, or only onClosed (skipped, failed to play).
// - ShowInterstitial likewise starts a full-screen ad and answers true (then
//   onClosed when the player closes it), or answers false and calls nothing.
#include <functional>
#include <memory>
#include <string_view>

namespace pc {

class Ads {
 public:
  virtual ~Ads() = default;
  /// Whether a rewarded video could start now.
  virtual bool IsRewardedReady() const = 0;
  /// Starts a rewarded video for `placement` (a name for logs and analytics).
  virtual bool ShowRewarded(std::string_view placement, std::function<void()> onReward,
                            std::function<void()> onClosed) = 0;
  /// Whether an interstitial could start now.
  virtual bool IsInterstitialReady() const = 0;
  /// Starts an interstitial for `placement`; onClosed (may be empty) when it is closed.
  virtual bool ShowInterstitial(std::string_view placement, std::function<void()> onClosed) = 0;
  /// "none", "local"...; for logs.
  virtual std::string_view BackendName() const = 0;
};

/// The network with nothing to show: never ready, every request answers false.
/// Stands in until a real network is wired, so no button can pretend a video
/// was watched.
std::unique_ptr<Ads> CreateNoVideoAds();

}  // namespace pc
