// The build passes the values in as definitions of this one file (cmake/BuildConfig.cmake).
#include "game/services/build_values.h"

namespace game {

const BuildValues& ThisBuild() {
  static const BuildValues values{PALMCLASH_INTERSTITIAL_AD_UNIT, PALMCLASH_REWARDED_AD_UNIT, PALMCLASH_BANNER_AD_UNIT,
                                  PALMCLASH_ADS_SDK_KEY, PALMCLASH_ATTRIBUTION_TOKEN};
  return values;
}

}  // namespace game
