// The network with nothing to show: it starts at once, then answers every
// load with "no fill" and every show with a display failure, each on its next
// frame step as a real network would.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ads.h"
#include "platform/log.h"

namespace pc {

namespace {

// Gives callers an ad backend on which their normal failure paths run, with no ad ever ready.
// Nothing is answered inside the call: Initialize, Load and Show go through Post into one queue,
// and Update runs that queue, so without Update no handler is ever called. Load and Show answer
// whether or not Initialize came first.
constexpr int kNoFill = 204;
constexpr int kNothingToShow = 1;

class NoVideoAds final : public Ads {
 public:
  void SetOnInitialized(std::function<void(const AdsConfiguration&)> handler) override {
    onInitialized_ = std::move(handler);
  }
  void SetSdkKey(std::string) override {}
  void Initialize() override {
    // Tests started_, not initialized_, because a second call can come before Update has run the
    // first answer; the handler would then fire twice.
    if (started_) return;
    started_ = true;
    Post([this] {
      initialized_ = true;
      if (onInitialized_) onInitialized_({.consentDialogState = ConsentDialogState::DoesNotApply});
    });
  }
  bool IsInitialized() const override { return initialized_; }
  void SetHasUserConsent(bool) override {}
  void ShowMediationDebugger() override { Log("ads: no mediation debugger on the no-video network"); }
  std::string GetRemoteVariable(std::string_view, std::string_view defaultValue) const override {
    return std::string(defaultValue);
  }
  void SetListeners(AdFormat format, AdListeners listeners) override { Of(format) = std::move(listeners); }
  void Load(AdFormat format, const std::string& adUnitId) override {
    Post([this, format, adUnitId] {
      // The listener is looked up when the answer runs, so one set after Load but before the next
      // Update still gets it; an empty one is skipped.
      if (auto& fn = Of(format).onLoadFailed) fn(adUnitId, kNoFill);
    });
  }
  bool IsReady(AdFormat, const std::string&) const override { return false; }
  void Show(AdFormat format, const std::string& adUnitId) override {
    Post([this, format, adUnitId] {
      if (auto& fn = Of(format).onDisplayFailed) fn(adUnitId, kNothingToShow);
    });
  }
  bool IsShowing() const override { return false; }
  void CreateBanner(const std::string&, BannerPosition) override {}
  void SetBannerBackgroundColor(const std::string&, Color) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  void ShowCrossPromo(float, float, float, float, float) override {}
  void HideCrossPromo() override {}
  std::string_view BackendName() const override { return "none"; }

  void Update(World&) override {
    // Answers posted while answering wait for the next frame.
    std::vector<std::function<void()>> due;
    // Swapping empties queue_ before the calls, so a handler that calls Load again appends to a
    // different vector from the one being looped over.
    due.swap(queue_);
    for (auto& fn : due) fn();
  }

 private:
  std::function<void(const AdsConfiguration&)> onInitialized_;
  AdListeners interstitial_, rewarded_;
  std::vector<std::function<void()>> queue_;
  bool started_ = false, initialized_ = false;

  // Every format other than Interstitial uses the rewarded_ listeners.
  AdListeners& Of(AdFormat f) { return f == AdFormat::Interstitial ? interstitial_ : rewarded_; }
  void Post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
};

}  // namespace

std::unique_ptr<Ads> CreateNoVideoAds() { return std::make_unique<NoVideoAds>(); }

}  // namespace pc
