# Per-build values of the game's services: the three ad-unit ids, the ad
# network's SDK key and the attribution service's app token. They are build
# configuration, not code: the repository holds placeholders of the right
# form, and a release build brings its own, either as cache variables
#   cmake --preset release -DPALMCLASH_ADS_SDK_KEY=... -DPALMCLASH_ATTRIBUTION_TOKEN=...
# or in a file of set() lines named by PALMCLASH_BUILD_CONFIG (kept out of the
# repository):
#   cmake --preset release -DPALMCLASH_BUILD_CONFIG=$HOME/palmclash-release.cmake
# The values reach one source file of the game (services/build_values.cpp);
# nothing logs or shows the key or the token.
set(PALMCLASH_BUILD_CONFIG "" CACHE FILEPATH "A CMake file that sets the per-build service values")
set(PALMCLASH_INTERSTITIAL_AD_UNIT "00000000000000a1" CACHE STRING "Interstitial ad-unit id (16 lowercase hex digits)")
set(PALMCLASH_REWARDED_AD_UNIT "00000000000000b2" CACHE STRING "Rewarded-video ad-unit id (16 lowercase hex digits)")
set(PALMCLASH_BANNER_AD_UNIT "00000000000000c3" CACHE STRING "Banner ad-unit id (16 lowercase hex digits)")
set(PALMCLASH_ADS_SDK_KEY
    "local-placeholder-sdk-key-000000000000000000000000000000000000000000000000000000000000"
    CACHE STRING "Ad network SDK key (86 letters, digits and hyphens)")
set(PALMCLASH_ATTRIBUTION_TOKEN "placeholder0" CACHE STRING "Attribution app token (12 lowercase letters and digits)")
if(PALMCLASH_BUILD_CONFIG)
  include(${PALMCLASH_BUILD_CONFIG})
endif()

function(palmclash_check_build_value name regex form)
  if(NOT "${${name}}" MATCHES "${regex}")
    message(FATAL_ERROR "${name} must be ${form}")
  endif()
endfunction()
foreach(_unit INTERSTITIAL REWARDED BANNER)
  palmclash_check_build_value(PALMCLASH_${_unit}_AD_UNIT "^[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]$" "16 lowercase hexadecimal digits")
endforeach()
string(LENGTH "${PALMCLASH_ADS_SDK_KEY}" _key_length)
if(NOT _key_length EQUAL 86 OR NOT PALMCLASH_ADS_SDK_KEY MATCHES "^[A-Za-z0-9-]+$")
  message(FATAL_ERROR "PALMCLASH_ADS_SDK_KEY must be 86 letters, digits and hyphens")
endif()
string(LENGTH "${PALMCLASH_ATTRIBUTION_TOKEN}" _token_length)
if(NOT _token_length EQUAL 12 OR NOT PALMCLASH_ATTRIBUTION_TOKEN MATCHES "^[a-z0-9]+$")
  message(FATAL_ERROR "PALMCLASH_ATTRIBUTION_TOKEN must be 12 lowercase letters and digits")
endif()

# Only the one file that hands the values to the game is built with them.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/game/services/build_values.cpp PROPERTIES
  COMPILE_DEFINITIONS "PALMCLASH_INTERSTITIAL_AD_UNIT=\"${PALMCLASH_INTERSTITIAL_AD_UNIT}\";PALMCLASH_REWARDED_AD_UNIT=\"${PALMCLASH_REWARDED_AD_UNIT}\";PALMCLASH_BANNER_AD_UNIT=\"${PALMCLASH_BANNER_AD_UNIT}\";PALMCLASH_ADS_SDK_KEY=\"${PALMCLASH_ADS_SDK_KEY}\";PALMCLASH_ATTRIBUTION_TOKEN=\"${PALMCLASH_ATTRIBUTION_TOKEN}\"")
