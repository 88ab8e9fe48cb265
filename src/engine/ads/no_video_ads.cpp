#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads.h"
#include "platform/log.h"

namespace pc {

namespace {
class NoVideoAds final : public Ads {
 public:
  bool IsRewardedReady() const override { return false; }
  bool ShowRewarded(std::string_view placement, std::function<void()>, std::function<void()>) override {
    Log("ads: no rewarded video ready for " + std::string(placement));
    return false;
  }
  bool IsInterstitialReady() const override { return false; }
  bool ShowInterstitial(std::string_view, std::function<void()>) override { return false; }
  std::string_view BackendName() const override { return "none"; }
};
}  // namespace

std::unique_ptr<Ads> CreateNoVideoAds() { return std::make_unique<NoVideoAds>(); }

}  // namespace pc
