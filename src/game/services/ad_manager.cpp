/*
 * Runs the banner, the interstitials and the rewarded videos on the platform's ad network, and
 * passes the player's consent on to it. Init comes first; once the network reports ready, ads load
 * at once or wait until the consent popup closes. After that each full-screen format keeps itself
 * supplied: closing an ad or failing to display it asks for the next, and a failed load tries
 * again after a delay. Both formats restart one pacing clock, which only interstitials consult.
 * Clicks and closed ads are counted in the player record.
 */
#include "game/services/ad_manager.h"

#include <functional>
#include <memory>
#include <string>

#include "game/match/game_manager.h"
#include "game/progression/player_data.h"
#include "game/services/analytics_attribution.h"
#include "game/services/analytics_marketing.h"
#include "game/services/analytics_social.h"
#include "game/services/build_values.h"
#include "game/services/remote_variables.h"
#include "game/shared/constants.h"
#include "game/ui/gdpr_popup.h"
#include "game/ui/ui_manager.h"
#include "platform/analytics.h"
#include "platform/dialogs.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/trace.h"

namespace game {

namespace {

/// A failed load waits this long before the next.
constexpr float kRetrySeconds = 3;

/// Every so many round ends, a closed interstitial asks for the review prompt.
constexpr int32_t kReviewEveryRounds = 4;

/// A listener of the network that reaches the manager while it lives.
template <class... Args>
std::function<void(const std::string&, Args...)> Listener(pc::Ref<AdManager> self,
                                                          void (AdManager::*handler)(const std::string&, Args...)) {
  // The network can hold this closure longer than the manager exists, so the Ref is looked up at
  // each call and a late event is dropped.
  return [self, handler](const std::string& unit, Args... args) {
    if (AdManager* m = self.Get()) (m->*handler)(unit, args...);
  };
}

}  // namespace

const char* AdManager::RewardTypeName(RewardType type) {
  // There is no default case, so a compiler that checks enum switches can point out a new type
  // that has no name yet.
  switch (type) {
    case RewardType::PROGRESS: return Constants::CHARACTER_REWARD_PROGRESS;
    case RewardType::CHARACTER: return Constants::CHARACTER_REWARD_CLAIM;
    case RewardType::COINS: return Constants::SUMMARY_MULTIPLIER_CLAIM_REWARD;
    case RewardType::OFFLINE_COINS: return "OFFLINE_COINS";
    case RewardType::CONTINUE: return Constants::CONTINUE_REWARD;
    case RewardType::HEALTH_REWARD: return Constants::HEALTH_REWARD;
    case RewardType::POWER_REWARD: return Constants::POWER_REWARD;
    case RewardType::OFFLINE_REWARD: return Constants::OFFLINE_REWARD;
    case RewardType::ONE_SLAP_REWARD: return Constants::ONE_SLAP_REWARD;
    case RewardType::POWER_SLAP_REWARD: return Constants::POWER_SLAP_REWARD;
    case RewardType::HELMET_REWARD: return Constants::HELMET_REWARD;
    case RewardType::XCOINS_REWARD: return Constants::XCOINS_REWARD;
    case RewardType::RETRY_GIFT_REWARD: return Constants::RETRY_GIFT_REWARD;
  }
  // Reached only by a value outside the cases above.
  return "";
}

AdManager::AdManager() = default;
AdManager::AdManager(Settings settings) : s_(settings) {}

AdManager::~AdManager() {
  // A duplicate that Awake turned away is destroyed as well, and it must not clear the pointer to
  // the manager that stays.
  if (instance_ == this) instance_ = nullptr;
}

void AdManager::Awake() {
  const BuildValues& build = ThisBuild();
  interstitialAdUnitId_ = build.interstitialAdUnitId;
  rewardedAdUnitId_ = build.rewardedAdUnitId;
  bannerAdUnitId_ = build.bannerAdUnitId;
  // The first manager keeps its place; a later one removes its own game object and never
  // registers.
  if (instance_ && instance_ != this) {
    world().Destroy(gameObject());
    return;
  }
  instance_ = this;
}

pc::Ads* AdManager::Network() const { return services().ads; }

// --- Pacing clock ---

void AdManager::Update() {
  timeElapsed_ += time().deltaTime;
  timeElapsedInSeconds_ = static_cast<float>(static_cast<int64_t>(timeElapsed_) % 60);
}

// Clears the derived seconds along with the total, because ShowInterstitial reads the derived
// value and would otherwise see the old one until the next Update.
void AdManager::ResetPacingClock() {
  timeElapsed_ = 0;
  timeElapsedInSeconds_ = 0;
}

// --- Start-up ---

void AdManager::Init(bool gdprConfirmed, bool playerConsent) {
  // A second call would add another popup listener, and each answer would then be handled twice.
  if (initCalled_) return;
  initCalled_ = true;
  gdprConfirmed_ = gdprConfirmed;
  playerConsent_ = playerConsent;
  loadAllowed_ = true;
  pc::Ref<AdManager> self = RefAs<AdManager>();
  // Attached before the network is checked, so the player's answer is still recorded and saved
  // when there is no ad network.
  if (links_.gdprPopup)
    links_.gdprPopup->onCloseGDPR.AddListener([self](bool analytics, bool advertising) {
      if (AdManager* m = self.Get()) m->OnCloseGDPR(analytics, advertising);
    });
  pc::Ads* ads = Network();
  if (!ads) return;
  // Set before Initialize, so the ready report finds its handler however soon it comes.
  ads->SetOnInitialized([self](const pc::AdsConfiguration& configuration) {
    if (AdManager* m = self.Get()) m->OnSdkInitialized(configuration);
  });
  ads->SetSdkKey(ThisBuild().sdkKey);
  ads->Initialize();
}

void AdManager::OnSdkInitialized(const pc::AdsConfiguration& configuration) {
  pc::Ads* ads = Network();
  if (s_.mediationDebuggerOn && ads) ads->ShowMediationDebugger();
  // Where the consent dialog does not apply, this block is skipped, loadAllowed_ is still true
  // from Init and ads load straight away.
  if (configuration.consentDialogState == pc::ConsentDialogState::Applies) {
    if (links_.record) links_.record->SetConsentApplied(true);
    if (links_.save) links_.save();
    // An answer from an earlier start is handed to the network here, ahead of LoadAds below, so
    // the first requests already go out under it.
    if (gdprConfirmed_) {
      if (ads) ads->SetHasUserConsent(playerConsent_);
      if (!playerConsent_) ForgetDevice();
    } else {
      // First start under the rules: nothing loads until the player answers.
      loadAllowed_ = false;
      if (links_.gdprPopup) links_.gdprPopup->Show(1);
    }
  }
  // When loading is held back, OnCloseGDPR calls LoadAds instead. The remote variables below do
  // not wait for the answer.
  if (loadAllowed_) LoadAds();
  ApplyRemoteVariables();
}

void AdManager::ApplyRemoteVariables() {
  pc::Ads* ads = Network();
  // The targets point at this manager's own settings and at the linked objects, so applied values
  // change them in place.
  RemoteTargets targets{.ads = &s_, .tuning = links_.tuning, .ai = links_.ai, .power = links_.power,
                        .experimentGroup = [](const std::string& value) {
                          if (SocialAnalytics* social = SocialAnalytics::Instance())
                            social->LogParameter("experiment_group", value);
                        }};
  const RemoteOutcome outcome = game::ApplyRemoteVariables(
      [ads](std::string_view key) { return ads ? ads->GetRemoteVariable(key, "") : std::string{}; }, targets);
  // Values applied before a stop are traced as well, since they stay in force even when a later
  // one is refused.
  for (const auto& applied : outcome.applied)
    pc::TraceEvent("remote", [&] { return pc::TraceFields{{"key", applied.first}, {"value", applied.second}}; });
  if (!outcome.FiresDataEvent()) {
    pc::LogWarning("remote: the value of " + outcome.stoppedAt +
                   " is not a number of its kind; it and the remote variables after it keep their values");
    return;
  }
  // Reached only when no value stopped the run, so listeners do not get a stage configuration from
  // a run that broke off.
  dataEvent.Invoke(outcome.stageConfig);
}

void AdManager::OnCloseGDPR(bool analyticsOn, bool advertisingOn) {
  // Consent needs both answers. With analytics on and advertising off, the two switches are stored
  // as given, but consent is false, the banner notice is turned on and the device is forgotten.
  const bool both = analyticsOn && advertisingOn;
  if (PlayerData* record = links_.record) {
    record->SetAnalyticsOn(analyticsOn);
    record->SetAdvertisingOn(advertisingOn);
    record->SetPlayerConsent(both);
    record->SetGDPRConfirmed(true);  // answered, whatever the answer
  }
  if (links_.save) links_.save();
  // The network must know the answer before LoadAds below sends its first requests.
  if (pc::Ads* ads = Network()) ads->SetHasUserConsent(both);
  if (links_.ui) links_.ui->gdprBanner.active = !both;
  if (!both) ForgetDevice();
  // If the ads were already requested, only the banner is shown again; otherwise this is the start
  // that OnSdkInitialized held back.
  if (adLoaded_)
    ShowBanner();
  else
    LoadAds();
  if (UIManager::crossPoromoVisible()) UIManager::ShowCrossPromoPopup();
}

// Addresses the attribution sink alone; the other analytics are not told from here.
void AdManager::ForgetDevice() {
  if (pc::Analytics* analytics = services().analytics) analytics->ForgetDevice(AttributionAnalytics::kSink);
}

void AdManager::LoadAds() {
  InitializeBannerAds();
  InitializeInterstitialAds();
  InitializeRewardedAds();
  // Means that loading was requested, not that an ad has arrived; IsReady answers that for the
  // full-screen formats.
  adLoaded_ = true;
}

// --- Banner ---

void AdManager::InitializeBannerAds() {
  pc::Log("***  InitializeBannerAds ***");
  // The banner has to be created under its unit id before ShowBanner can refer to it.
  if (pc::Ads* ads = Network()) {
    ads->CreateBanner(bannerAdUnitId_, pc::BannerPosition::BottomCenter);
    ads->SetBannerBackgroundColor(bannerAdUnitId_, pc::Color::White());
  }
  ShowBanner();
}

void AdManager::ShowBanner() {
  pc::Log("***  ShowBanner ***");
  if (pc::Ads* ads = Network()) ads->ShowBanner(bannerAdUnitId_);
}

void AdManager::HideBanner() {
  if (pc::Ads* ads = Network()) ads->HideBanner(bannerAdUnitId_);
}

// --- Counters ---

void AdManager::CountAndReport(int32_t (PlayerData::*get)() const, void (PlayerData::*set)(int32_t),
                               const char* prefix) {
  PlayerData* record = links_.record;
  // Without a record there is no running number, so no event is sent either.
  if (!record) return;
  // A stored 4 becomes 5 and, with the prefix "click_inter_", is sent as "click_inter_5". A count
  // at INT32_MAX stays there, because adding one would overflow.
  const int32_t count = (record->*get)() < INT32_MAX ? (record->*get)() + 1 : INT32_MAX;
  (record->*set)(count);
  if (links_.save) links_.save();
  if (MarketingAnalytics* marketing = MarketingAnalytics::Instance())
    marketing->LogCustomEvent(prefix + std::to_string(count));
}

// Takes the load method as a member pointer so both full-screen formats share it. A load that
// fails again comes back here through its failure handler, so attempts go on without a limit.
void AdManager::RetryIn3Seconds(void (AdManager::*fn)()) {
  pc::Ref<AdManager> self = RefAs<AdManager>();
  world().DelayedCall(
      kRetrySeconds,
      [self, fn] {
        if (AdManager* m = self.Get()) (m->*fn)();
      },
      pc::TimeMode::Real);
}

// --- Interstitials ---

void AdManager::InitializeInterstitialAds() {
  if (pc::Ads* ads = Network()) {
    // Binds each handler to a Ref of this manager. The display and reward slots stay empty because
    // nothing here acts on them for interstitials.
    auto on = [self = RefAs<AdManager>()](auto handler) { return Listener(self, handler); };
    ads->SetListeners(pc::AdFormat::Interstitial,
                      {.onLoaded = on(&AdManager::OnInterstitialLoadedEvent),
                       .onLoadFailed = on(&AdManager::OnInterstitialFailedEvent),
                       .onDisplayFailed = on(&AdManager::InterstitialFailedToDisplayEvent),
                       .onDisplayed = {},
                       .onClicked = on(&AdManager::OnInterstitialClickedEvent),
                       .onHidden = on(&AdManager::OnInterstitialDismissedEvent),
                       .onReward = {}});
  }
  LoadInterstitial();
}

void AdManager::LoadInterstitial() {
  pc::Log("*** LoadInterstitial ***");
  if (pc::Ads* ads = Network()) ads->Load(pc::AdFormat::Interstitial, interstitialAdUnitId_);
}

void AdManager::OnInterstitialLoadedEvent(const std::string&) { pc::Log("*** OnInterstitialLoadedEvent ***"); }

void AdManager::OnInterstitialFailedEvent(const std::string&, int) {
  pc::Log("*** OnInterstitialFailedEvent ***");
  RetryIn3Seconds(&AdManager::LoadInterstitial);
}

// Loads again at once, without the delay used for failed loads. Nothing is counted, since watched
// ads are counted on closing.
void AdManager::InterstitialFailedToDisplayEvent(const std::string&, int) { LoadInterstitial(); }

void AdManager::OnInterstitialClickedEvent(const std::string&) {
  CountAndReport(&PlayerData::ClickInter, &PlayerData::SetClickInter, "click_inter_");
}

void AdManager::OnInterstitialDismissedEvent(const std::string&) {
  CountAndReport(&PlayerData::WatchInter, &PlayerData::SetWatchInter, "watch_inter_");
  ResetPacingClock();
  LoadInterstitial();
  const int32_t rounds = GameManager::gameCount();
  // Asks after 4, 8 or 12 rounds. Zero is ruled out separately because it also divides evenly by
  // 4.
  if (rounds != 0 && rounds % kReviewEveryRounds == 0)
    if (pc::Dialogs* dialogs = services().dialogs) dialogs->RequestStoreReview();
}

void AdManager::ShowInterstitial(int32_t gameCount) {
  pc::Log("***  ShowInterstitial ***");
  // This value divides the round count below, and a remainder by zero is undefined. Zero and
  // negative settings both become 1, which lets every round through.
  if (s_.adStartCount <= 0) s_.adStartCount = 1;
  pc::Ads* ads = Network();
  if (!ads || !ads->IsReady(pc::AdFormat::Interstitial, interstitialAdUnitId_)) return;
  if (!(timeElapsedInSeconds_ > static_cast<float>(s_.adFrequency))) return;
  // With adStartCount 3, counts 3 and 6 pass while 4 and 5 do not.
  if (gameCount % s_.adStartCount != 0) return;
  // Restarted on showing and once more on closing, so the time spent in the ad does not count
  // towards the next one.
  ResetPacingClock();
  ads->Show(pc::AdFormat::Interstitial, interstitialAdUnitId_);
}

// --- Rewarded videos ---

void AdManager::InitializeRewardedAds() {
  if (pc::Ads* ads = Network()) {
    auto on = [self = RefAs<AdManager>()](auto handler) { return Listener(self, handler); };
    ads->SetListeners(pc::AdFormat::Rewarded,
                      {.onLoaded = on(&AdManager::OnRewardedAdLoadedEvent),
                       .onLoadFailed = on(&AdManager::OnRewardedAdFailedEvent),
                       .onDisplayFailed = on(&AdManager::OnRewardedAdFailedToDisplayEvent),
                       .onDisplayed = on(&AdManager::OnRewardedAdDisplayedEvent),
                       .onClicked = on(&AdManager::OnRewardedAdClickedEvent),
                       .onHidden = on(&AdManager::OnRewardedAdDismissedEvent),
                       .onReward = on(&AdManager::OnRewardedAdReceivedRewardEvent)});
  }
  LoadRewardedAd();
}

void AdManager::LoadRewardedAd() {
  if (pc::Ads* ads = Network()) ads->Load(pc::AdFormat::Rewarded, rewardedAdUnitId_);
}

// Returns true once the network has been asked to show a video; the outcome arrives later through
// the listeners. On false, onClosedWithoutReward is neither kept nor called, so the caller has to
// carry on by itself.
bool AdManager::ShowRewardVideo(RewardType type, std::function<void(RewardType)> onRewarded,
                                std::function<void()> onClosedWithoutReward) {
  // Kept even when nothing is ready: the next reward goes to the latest requester.
  rewardType_ = type;
  onRewarded_ = std::move(onRewarded);
  pc::Ads* ads = Network();
  if (!ads || !ads->IsReady(pc::AdFormat::Rewarded, rewardedAdUnitId_)) return false;
  onClosedWithoutReward_ = std::move(onClosedWithoutReward);
  // Must be cleared before Show, or a reward from the previous video would keep this one's closing
  // callback from running.
  rewardEarned_ = false;
  // A rewarded video also pushes back the next interstitial.
  ResetPacingClock();
  ads->Show(pc::AdFormat::Rewarded, rewardedAdUnitId_);
  return true;
}

void AdManager::OnRewardedAdLoadedEvent(const std::string&) {}
void AdManager::OnRewardedAdDisplayedEvent(const std::string&) {}

void AdManager::OnRewardedAdFailedEvent(const std::string&, int) { RetryIn3Seconds(&AdManager::LoadRewardedAd); }

void AdManager::OnRewardedAdFailedToDisplayEvent(const std::string&, int) {
  // The requester was told a video started; it hears now that none will pay.
  if (auto goOn = std::exchange(onClosedWithoutReward_, {})) goOn();
  LoadRewardedAd();
}

void AdManager::OnRewardedAdClickedEvent(const std::string&) {
  CountAndReport(&PlayerData::ClickReward, &PlayerData::SetClickReward, "click_rewarded_");
}

void AdManager::OnRewardedAdDismissedEvent(const std::string&) {
  CountAndReport(&PlayerData::WatchReward, &PlayerData::SetWatchReward, "watch_rewarded_");
  LoadRewardedAd();
  ResetPacingClock();
  // Taken out even when a reward was earned, so it cannot linger and run for a later video.
  auto goOn = std::exchange(onClosedWithoutReward_, {});
  // Decided at the moment of closing, from whether a reward has been reported by then.
  if (!rewardEarned_ && goOn) goOn();
}

// Pays by the type stored in ShowRewardVideo and ignores the network's own label and amount. The
// callback stays in place afterwards, until the next request replaces it.
void AdManager::OnRewardedAdReceivedRewardEvent(const std::string&, const std::string&, int) {
  rewardEarned_ = true;
  if (onRewarded_) onRewarded_(rewardType_);
}

void AdManager::ShowNoVideoAlert(std::function<void()> onOk, std::function<void()> onDismiss) {
  pc::Dialogs* dialogs = services().dialogs;
  if (!dialogs) {
    // Nowhere to ask: carry on as if the player had read it.
    pc::Log("Video: No video ads available at this moment!");
    // Called directly, before this method returns, while onDismiss is not called at all on this
    // path.
    if (onOk) onOk();
    return;
  }
  // Both callbacks are moved into the alert's own closures, because the player may answer after
  // this method has returned. Either one may be empty.
  dialogs->ShowAlert({.title = "Video",
                      .message = "No video ads available at this moment!",
                      .button = "OK",
                      .onOk =
                          [onOk = std::move(onOk)] {
                            pc::Log("action 1 action callback");
                            if (onOk) onOk();
                          },
                      .onDismiss =
                          [onDismiss = std::move(onDismiss)] {
                            pc::Log("dismiss listener");
                            if (onDismiss) onDismiss();
                          }});
}

// --- Cross-promotion ---

void AdManager::ShowCrossPromo() {
  // A third of the screen, in percent from the top left: the right-hand
  // column between the opponent's portrait and the tap prompt is the one
  // place on the in-match screen where the tile covers no control (on the
  // left it would sit on the power slap, the prompt and the health upgrade).
  if (pc::Ads* ads = Network()) ads->ShowCrossPromo(69, 20, 30, 30, 0);
}

void AdManager::HideCrossPromo() {
  if (pc::Ads* ads = Network()) ads->HideCrossPromo();
}

}  // namespace game
