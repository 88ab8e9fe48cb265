#pragma once
// The services' per-build values: ad-unit ids, the ad network's SDK key, the
// attribution app token. They come from the build configuration (see
// cmake/BuildConfig.cmake); the repository's are placeholders of the right
// form. The key and the token are never logged or shown.
#include <string>

namespace game {

struct BuildValues {
  std::string interstitialAdUnitId;  ///< 16 lowercase hex digits
  std::string rewardedAdUnitId;
  std::string bannerAdUnitId;
  std::string sdkKey;                ///< 86 letters, digits and hyphens
  std::string attributionToken;      ///< 12 lowercase letters and digits
};

/// The values this build was configured with.
const BuildValues& ThisBuild();

}  // namespace game
