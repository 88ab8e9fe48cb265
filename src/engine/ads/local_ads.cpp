// The local ad network's state: start-up, loads, the ad that shows, the
// banner, the tile and the debugger; notifications on its own frame step.
#include "engine/ads/local_ads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/ads/ad_overlays.h"
#include "engine/core/clocks.h"
#include "platform/automation.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/trace.h"

namespace pc {

namespace {

// The network's error codes, as a mediation SDK reports them.
constexpr int kNotInitialised = -1;
constexpr int kNoFill = 204;
constexpr int kDisplayFailed = -23;
constexpr int kNotReady = -24;

/// How long a scripted viewer watches before closing a video early.
constexpr float kEarlyCloseSeconds = 0.5f;
/// How long the "ready" wait of the script command holds before it fails.
constexpr double kReadyWaitSeconds = 30;

// These words go into trace events, log lines and script failure messages, and they match the two
// values the "ready" command key accepts.
const char* FormatName(AdFormat f) { return f == AdFormat::Interstitial ? "interstitial" : "rewarded"; }

// Gives the same three words that the "consent" knob accepts, so a trace can be compared with a
// script's setting directly.
const char* ConsentName(ConsentDialogState s) {
  switch (s) {
    case ConsentDialogState::Unknown: return "unknown";
    case ConsentDialogState::Applies: return "applies";
    case ConsentDialogState::DoesNotApply: return "does_not_apply";
  }
  return "unknown";
}

class LocalAdsImpl final : public LocalAds {
 public:
  LocalAdsImpl(World& world, LocalAdsSettings settings, RemoteVariables remote, uint64_t seed)
      : s_(settings),
        remote_(std::move(remote)),
        random_(seed ^ 0xad5eedULL),
        overlays_(world, {.close = [this] { PressClose(); },
                          .skip = [this] { PressSkip(); },
                          .click = [this] { Click(); },
                          .banner = [] { TraceClick("banner"); },
                          .tile = [] { TraceClick("cross_promo"); },
                          .debuggerClose = [this] { HideMediationDebugger(); },
                          .testInterstitial = [this] { ShowTestInterstitial(); }}) {}

  ~LocalAdsImpl() override {
    // The registered handler captures `this`, so an empty one replaces it before the object goes;
    // a script command would otherwise call into a destroyed network.
    if (registered_) automation::RegisterCommand("ads", {});
  }

  // --- Start-up ---

  void SetOnInitialized(std::function<void(const AdsConfiguration&)> handler) override {
    onInitialized_ = std::move(handler);
  }
  void SetSdkKey(std::string key) override {
    sdkKey_ = std::move(key);
    // Logs only the key's length, which keeps the key itself out of the log.
    Log("ads: sdk key set (" + std::to_string(sdkKey_.size()) + " characters)");
  }
  void Initialize() override {
    // Only the first call counts, even when the start delay is "never"; a repeat must not post a
    // second initialised notification.
    if (started_) return;
    started_ = true;
    Trace("start", {});
    // With no start delay `initialized_` stays false, so each load and show fails with
    // kNotInitialised and remote variables give their defaults.
    if (!s_.startDelay) {
      Log("ads: the local ad network does not start (start_delay \"never\")");
      return;
    }
    // The delay is fixed here, while the consent state is read when the callback runs, so a
    // consent knob changed during the wait still counts.
    Post(*s_.startDelay, [this] {
      // Set before the handler runs, so the game can read remote variables and start its first
      // loads from inside that handler.
      initialized_ = true;
      const ConsentDialogState consent = s_.consent;
      Log(std::string("ads: the local ad network has started (consent rules: ") + ConsentName(consent) + ")");
      Trace("initialized", {{"consent", ConsentName(consent)}});
      if (onInitialized_) onInitialized_({.consentDialogState = consent});
    });
  }
  bool IsInitialized() const override { return initialized_; }
  void SetHasUserConsent(bool consent) override {
    consent_ = consent;
    Trace("consent", {{"value", consent}});
  }
  void ShowMediationDebugger() override {
    if (overlays_.DebuggerShown()) return;
    // The overlay builds its pieces the first time they show, so showing comes before setting the
    // text.
    overlays_.ShowDebugger();
    overlays_.SetDebuggerText(DebuggerText());
    Trace("debugger", {{"shown", true}});
  }
  void HideMediationDebugger() override {
    if (!overlays_.DebuggerShown()) return;
    overlays_.HideDebugger();
    Trace("debugger", {{"shown", false}});
  }

  std::string GetRemoteVariable(std::string_view key, std::string_view defaultValue) const override {
    // Until the network has started, even a key that exists gives the caller's default.
    if (!initialized_) return std::string(defaultValue);
    // The map compares with std::less<>, so a string_view is looked up without building a
    // std::string.
    auto it = remote_.find(key);
    return it == remote_.end() ? std::string(defaultValue) : it->second;
  }

  // --- Full-screen formats ---

  void SetListeners(AdFormat format, AdListeners listeners) override { Listeners(format) = std::move(listeners); }

  // What a load does depends on the format's slot. It answers through the listeners from a later
  // RunDue and never from inside this call, so callers may change their own state after calling.
  void Load(AdFormat format, const std::string& unit) override {
    Slot& slot = SlotOf(format);
    if (!initialized_) {
      Post(0, [this, format, unit] { Notify(format, &AdListeners::onLoadFailed, unit, kNotInitialised); });
      return;
    }
    switch (slot.state) {
      case Slot::State::Loading: return;  // one load at a time; its answer is on its way
      // Only the latest request made during a show is kept: with A showing, Load(B) then Load(C)
      // leaves C, which Close starts.
      case Slot::State::Showing: slot.loadAfterShow = true; slot.nextUnit = unit; return;
      case Slot::State::Ready:
        // The same unit is answered again with no new latency or fill draw. A different unit falls
        // through to StartLoad, which gives up the ready ad, since a format holds one ad at a
        // time.
        if (slot.unit == unit) {
          Post(0, [this, format, unit] { Notify(format, &AdListeners::onLoaded, unit); });
          return;
        }
        break;
      case Slot::State::Idle: break;
    }
    StartLoad(format, unit);
  }

  // The unit must match too: with "a" loaded, "b" is not ready. True does not promise that Show
  // will succeed, because the other format may be on screen.
  bool IsReady(AdFormat format, const std::string& unit) const override {
    const Slot& slot = SlotOf(format);
    return initialized_ && slot.state == Slot::State::Ready && slot.unit == unit;
  }

  void Show(AdFormat format, const std::string& unit) override {
    Slot& slot = SlotOf(format);
    // 0 stands for no failure, which works because each error code is nonzero. The order matters:
    // displayFails is looked at last, so it only affects an ad that could otherwise have been
    // shown.
    int failure = 0;
    if (!initialized_) failure = kNotInitialised;
    else if (showing_ || slot.state != Slot::State::Ready || slot.unit != unit) failure = kNotReady;
    else if (s_.displayFails) failure = kDisplayFailed;
    if (failure) {
      // The other failures leave the slot alone, so a ready ad refused because another one is
      // showing can still be shown later.
      if (failure == kDisplayFailed) slot.state = Slot::State::Idle;  // the ad is used up
      Trace("display_failed", {{"format", FormatName(format)}, {"code", failure}});
      Post(0, [this, format, unit, failure] { Notify(format, &AdListeners::onDisplayFailed, unit, failure); });
      return;
    }
    // The slot state and `showing_` change together here and are undone together in Close. Both
    // are set before RefreshShowing, which reads `showing_` without checking it.
    slot.state = Slot::State::Showing;
    showing_ = Showing{.format = format, .unit = unit};
    const bool rewarded = format == AdFormat::Rewarded;
    overlays_.ShowFullScreen(rewarded ? AdOverlays::Kind::Rewarded : AdOverlays::Kind::Interstitial);
    // Sets the opening countdown in this same call instead of at the next step. By default an
    // interstitial starts with 2 seconds left, and a video with 5 seconds left and 0 played.
    RefreshShowing();
    Trace("shown", {{"format", FormatName(format)}});
    Post(0, [this, format, unit] { Notify(format, &AdListeners::onDisplayed, unit); });
    // Comes after onDisplayed has been posted. Both are due at the same clock time, so posting
    // order makes the listener hear of the display before the click.
    if (s_.autoClick) Click();
  }

  // An open debugger counts as showing, even with no ad on screen.
  bool IsShowing() const override { return showing_.has_value() || overlays_.DebuggerShown(); }

  // --- Banner ---

  void CreateBanner(const std::string& unit, BannerPosition position) override {
    banner_ = Banner{.unit = unit, .position = position};
  }
  void SetBannerBackgroundColor(const std::string& unit, Color color) override {
    // Colours for a unit other than the created banner's are ignored. The value is kept here, and
    // ShowBanner hands it to the overlay.
    if (banner_ && banner_->unit == unit) banner_->background = color;
  }
  void ShowBanner(const std::string& unit) override {
    if (!banner_ || banner_->unit != unit) {
      LogWarning("ads: no banner was made for that ad unit");
      return;
    }
    // Runs even when the banner is already up, so a repeated call applies the current position and
    // colour again, while the trace event is written only when the banner goes from hidden to
    // shown.
    overlays_.ShowBanner(banner_->position, banner_->background);
    if (!banner_->shown) Trace("banner", {{"shown", true}});
    banner_->shown = true;
  }
  void HideBanner(const std::string& unit) override {
    if (!banner_ || banner_->unit != unit) return;
    overlays_.HideBanner();
    if (banner_->shown) Trace("banner", {{"shown", false}});
    banner_->shown = false;
  }

  // --- Cross-promotion ---

  void ShowCrossPromo(float x, float y, float w, float h, float rotation) override {
    // The finite check has to come first, because std::clamp returns NaN for NaN. So 130 becomes
    // 100 and -5 becomes 0, but infinity becomes 0, not 100.
    auto pct = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 100.0f) : 0.0f; };
    x = pct(x), y = pct(y), w = pct(w), h = pct(h);
    rotation = std::isfinite(rotation) ? std::clamp(rotation, -360.0f, 360.0f) : 0.0f;
    overlays_.ShowTile(x, y, w, h, rotation);
    if (!tileShown_) Trace("cross_promo", {{"shown", true}, {"x", x}, {"y", y}, {"width", w}, {"height", h}});
    tileShown_ = true;
  }
  void HideCrossPromo() override {
    overlays_.HideTile();
    if (tileShown_) Trace("cross_promo", {{"shown", false}});
    tileShown_ = false;
  }

  std::string_view BackendName() const override { return "local"; }

  // --- LocalAds ---

  void RegisterAutomation() override {
    registered_ = true;
    automation::RegisterCommand("ads", [this](const automation::CommandCall& call) { return RunCommand(call); });
  }
  const LocalAdsSettings& Settings() const override { return s_; }
  void SetSettings(const LocalAdsSettings& settings) override { s_ = settings; }

  // --- Frame ---

  void Update(World& world) override {
    // Unscaled time keeps loads and countdowns running while the game slows or pauses its own
    // time.
    const float dt = world.time().unscaledDeltaTime;
    clock_ += dt;
    // Callbacks run before the showing ad advances and before input is read. What the later parts
    // of this step post therefore waits for the next step.
    RunDue();
    if (showing_) {
      showing_->elapsed += dt;
      RefreshShowing();
    }
    const Input& input = world.input();
    // The else-chain lets one press close one layer at most: with the debugger open over an ad,
    // the first press closes the debugger and the ad stays.
    if (input.KeyWentDown("Escape") || input.KeyWentDown("AC Back")) {
      // Back closes the debugger, a rewarded video (early: no reward), or an
      // interstitial once its close button shows.
      if (overlays_.DebuggerShown()) HideMediationDebugger();
      else if (showing_ && showing_->format == AdFormat::Rewarded) Close();
      else if (showing_ && Closable()) Close();
    }
    // Rebuilt on each step while open, so slot states and knobs changed meanwhile appear without
    // reopening it.
    if (overlays_.DebuggerShown()) overlays_.SetDebuggerText(DebuggerText());
  }

 private:
  // One per format. A slot goes from Idle to Loading, then to Ready or back to Idle, and from
  // Ready to Showing and back to Idle. `nextUnit` means something only while `loadAfterShow` is
  // set.
  struct Slot {
    enum class State { Idle, Loading, Ready, Showing } state = State::Idle;
    std::string unit;
    bool loadAfterShow = false;
    std::string nextUnit;
  };
  // The one full-screen ad on screen, whichever its format. `paid` goes from false to true once
  // and never back, which keeps the reward to one per show.
  struct Showing {
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    float elapsed = 0;
    bool paid = false;
  };
  struct Banner {
    std::string unit;
    BannerPosition position = BannerPosition::BottomCenter;
    Color background = Color::White();
    bool shown = false;
  };
  // `due` is measured on `clock_`, not on wall time, and `order` is the posting number.
  struct Pending {
    double due = 0;
    uint64_t order = 0;
    std::function<void()> fn;
  };

  LocalAdsSettings s_;
  RemoteVariables remote_;
  SeededRandom random_;
  AdOverlays overlays_;
  // Seconds summed from the frame steps. It moves only in Update, so everything posted between two
  // steps shares one time.
  double clock_ = 0;
  std::vector<Pending> pending_;
  uint64_t nextOrder_ = 0;
  std::function<void(const AdsConfiguration&)> onInitialized_;
  std::string sdkKey_;
  bool started_ = false, initialized_ = false, registered_ = false, tileShown_ = false;
  // Empty until the game reports a choice, so the debugger can tell "not set" from "refused".
  std::optional<bool> consent_;
  std::array<AdListeners, 2> listeners_{};
  std::array<Slot, 2> slots_{};
  // Set exactly while one of the slots is in the Showing state; it also blocks a second
  // full-screen ad of either format.
  std::optional<Showing> showing_;
  std::optional<Banner> banner_;

  static size_t Index(AdFormat f) { return f == AdFormat::Interstitial ? 0 : 1; }
  AdListeners& Listeners(AdFormat f) { return listeners_[Index(f)]; }
  Slot& SlotOf(AdFormat f) { return slots_[Index(f)]; }
  const Slot& SlotOf(AdFormat f) const { return slots_[Index(f)]; }

  static void Trace(const char* event, TraceFields fields) {
    TraceEvent("ad", [&] {
      fields["event"] = event;
      return fields;
    });
  }
  static void TraceClick(const char* format) {
    Log(std::string("ads: the ") + format + " was clicked (the local network opens nothing)");
    Trace("clicked", {{"format", format}});
  }

  /// Runs `fn` on the first frame step at least `seconds` from now.
  void Post(float seconds, std::function<void()> fn) {
    // A negative delay counts as 0. Posted with 0 between two steps, `fn` runs in the next Update.
    pending_.push_back({clock_ + std::max(0.0f, seconds), nextOrder_++, std::move(fn)});
  }
  /// What was due before this step began, in order; what they post waits for a later step.
  void RunDue() {
    // Callbacks numbered from here on belong to a later step, so a listener that keeps posting
    // with no delay cannot hold up this frame.
    const uint64_t cutoff = nextOrder_;
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->due <= clock_ + 1e-9 && it->order < cutoff) {
        // Due entries are moved out before any of them runs, because a callback may call Post,
        // which grows `pending_` and would invalidate the iterator.
        due.push_back(std::move(*it));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    // Sorted by due time, with equal times left in posting order. If one long frame covers
    // callbacks due at 1.2 and 1.0, the one for 1.0 runs first.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (Pending& p : due) p.fn();
  }

  template <class... Args, class Fn>
  void Notify(AdFormat format, Fn AdListeners::*member, const std::string& unit, Args... args) {
    // A copy: a listener may replace the listeners while it runs.
    Fn fn = Listeners(format).*member;
    // A listener the game left empty is skipped.
    if (fn) fn(unit, args...);
  }

  // Takes over the slot whatever it held, so callers check its state first. The latency is fixed
  // now, but the fill rate is read when the answer comes.
  void StartLoad(AdFormat format, const std::string& unit) {
    Slot& slot = SlotOf(format);
    slot.state = Slot::State::Loading;
    slot.unit = unit;
    Trace("load", {{"format", FormatName(format)}});
    Post(s_.loadLatency, [this, format, unit] {
      Slot& s = SlotOf(format);
      if (s.state != Slot::State::Loading || s.unit != unit) return;
      // Drawn when the answer comes, so a knob changed meanwhile counts.
      const bool filled = s_.fillRate >= 1 || (s_.fillRate > 0 && random_.Value() < s_.fillRate);
      // At a rate of 1 or 0 no random number is drawn, so those loads leave the seeded sequence
      // where it was. At 0.3, a draw of 0.25 fills and a draw of 0.3 does not.
      if (filled) {
        // The state changes before the listener runs, so onLoaded may call Show at once.
        s.state = Slot::State::Ready;
        Trace("loaded", {{"format", FormatName(format)}});
        Notify(format, &AdListeners::onLoaded, unit);
      } else {
        // Idle before the listener runs, so a retry from onLoadFailed starts a new load; in the
        // Loading state that call would be dropped.
        s.state = Slot::State::Idle;
        Trace("load_failed", {{"format", FormatName(format)}, {"code", kNoFill}});
        Notify(format, &AdListeners::onLoadFailed, unit, kNoFill);
      }
    });
  }

  // The shared test for the close button and for Back on an interstitial. With a close delay of 2,
  // it turns true at 2.0 seconds elapsed, just when SetCloseIn receives 0.
  bool Closable() const {
    if (!showing_) return false;
    return showing_->format == AdFormat::Interstitial ? showing_->elapsed >= s_.closeDelay : showing_->paid;
  }

  // `showing_` must be set, as it is read unchecked. Show calls this once for the first picture
  // and Update calls it on each later step.
  void RefreshShowing() {
    Showing& sh = *showing_;
    if (sh.format == AdFormat::Interstitial) {
      overlays_.SetCloseIn(s_.closeDelay - sh.elapsed);
      return;
    }
    // Once paid, the video stays up with its close button until it is closed, and the countdown is
    // left alone.
    if (sh.paid) return;
    if (s_.reward == LocalAdsSettings::Reward::CloseEarly && sh.elapsed >= kEarlyCloseSeconds) {
      Close();
      // Must leave at once: Close has reset `showing_`, so `sh` no longer refers to a live object.
      return;
    }
    // Keeps the division below away from zero, since settings given through Create or SetSettings
    // do not pass the knob checks.
    const float length = std::max(s_.videoSeconds, 0.01f);
    if (sh.elapsed < length) {
      // With a 5 second video and 2 seconds elapsed, this passes 3 seconds left and 0.4 played.
      overlays_.SetCountdown(length - sh.elapsed, sh.elapsed / length);
      return;
    }
    sh.paid = true;
    overlays_.SetRewardEarned();
    Trace("reward", {{"format", "rewarded"}});
    // Copied, because the ad may be closed and `showing_` gone by the time the notification runs.
    const std::string unit = sh.unit;
    Post(0, [this, unit] { Notify(AdFormat::Rewarded, &AdListeners::onReward, unit, std::string("reward"), 1); });
  }

  /// The debugger's test: the interstitial that is loaded shows as if the
  /// game had asked (its listeners hear of it as of any other).
  void ShowTestInterstitial() {
    // The debugger is drawn above full-screen ads and would cover the one about to show.
    HideMediationDebugger();
    const Slot& slot = SlotOf(AdFormat::Interstitial);
    if (slot.state != Slot::State::Ready) {
      Log("ads: no interstitial is loaded to show");
      return;
    }
    // Goes through the ordinary Show, so a display failure or another ad on screen is reported to
    // the listeners here too.
    Show(AdFormat::Interstitial, slot.unit);
  }

  // A press before the ad may close does nothing, whatever the overlay shows at that moment.
  void PressClose() {
    if (Closable()) Close();
  }
  // Works only until the reward is paid; after that the video leaves through PressClose or Back.
  void PressSkip() {
    if (showing_ && showing_->format == AdFormat::Rewarded && !showing_->paid) Close();
  }

  // A click leaves the ad open and its countdown running.
  void Click() {
    if (!showing_) return;
    const AdFormat format = showing_->format;
    const std::string unit = showing_->unit;
    TraceClick(FormatName(format));
    Post(0, [this, format, unit] { Notify(format, &AdListeners::onClicked, unit); });
  }

  // Each way of ending a full-screen ad comes through here: both buttons, Back and the viewer who
  // leaves early. A call with nothing showing does nothing.
  void Close() {
    if (!showing_) return;
    // Copied before the reset, since the format, unit and paid flag are still needed below.
    const Showing done = *showing_;
    showing_.reset();
    overlays_.HideFullScreen();
    Slot& slot = SlotOf(done.format);
    slot.state = Slot::State::Idle;
    Trace("hidden", {{"format", FormatName(done.format)}, {"paid", done.paid}});
    Post(0, [this, format = done.format, unit = done.unit] { Notify(format, &AdListeners::onHidden, unit); });
    // Runs after the slot is Idle and onHidden is posted. Even with a latency of 0 the new load's
    // answer has a later order number, so the game hears onHidden first.
    if (slot.loadAfterShow) {
      slot.loadAfterShow = false;
      StartLoad(done.format, slot.nextUnit);
    }
  }

  // May be called repeatedly for one command while it returns Running. Settings and the debugger
  // action apply on the first call; later calls only check the "ready" wait.
  automation::CommandStatus RunCommand(const automation::CommandCall& call) {
    using automation::CommandStatus;
    const nlohmann::json& v = call.value;
    if (!v.is_object()) return CommandStatus::Failed("ads: expected an object of settings, as {\"fill\": false}");
    std::optional<AdFormat> ready;
    // Read before anything is changed, so a wrong "ready" value refuses the whole command.
    if (v.contains("ready")) {
      const auto& r = v["ready"];
      if (r == "interstitial") ready = AdFormat::Interstitial;
      else if (r == "rewarded") ready = AdFormat::Rewarded;
      else return CommandStatus::Failed("ads: ready: expected \"interstitial\" or \"rewarded\"");
    }
    if (call.first) {
      // Checked before the knobs are applied, because ApplyLocalAdsKnobs skips this key; a bad
      // value then leaves the settings as they were.
      if (v.contains("debugger") && !v["debugger"].is_boolean())
        return CommandStatus::Failed("ads: debugger: expected true or false");
      LocalAdsSettings next = s_;
      std::string error;
      if (!ApplyLocalAdsKnobs(v, next, &error)) return CommandStatus::Failed("ads: " + error);
      s_ = next;
      if (v.contains("debugger")) {
        if (v["debugger"].get<bool>()) ShowMediationDebugger();
        else HideMediationDebugger();
      }
    }
    if (!ready) return CommandStatus::Done();
    const Slot& slot = SlotOf(*ready);
    // An ad of any unit satisfies the wait. The command starts no load itself, so the game has to
    // ask for one. This test comes before the timeout, so an ad found ready on a late call still
    // succeeds.
    if (initialized_ && slot.state == Slot::State::Ready) return CommandStatus::Done();
    if (call.elapsedSeconds > kReadyWaitSeconds)
      return CommandStatus::Failed(std::string("ads: no ") + FormatName(*ready) + " ad was ready within 30 s");
    return CommandStatus::Running();
  }

  std::string DebuggerText() const {
    auto state = [&](AdFormat f) -> std::string {
      const Slot& slot = SlotOf(f);
      // A dash means this format has never started a load. The unit stays in the slot after its ad
      // closes, so it is then listed as "not loaded".
      std::string unit = slot.unit.empty() ? std::string("-") : slot.unit;
      switch (slot.state) {
        case Slot::State::Idle: return unit + ": not loaded";
        case Slot::State::Loading: return unit + ": loading";
        case Slot::State::Ready: return unit + ": ready";
        case Slot::State::Showing: return unit + ": showing";
      }
      return unit;
    };
    std::string text;
    text += std::string("Network: local, ") + (initialized_ ? "started" : started_ ? "starting" : "not started") + "\n";
    const char* rules = s_.consent == ConsentDialogState::Applies        ? "apply"
                        : s_.consent == ConsentDialogState::DoesNotApply ? "do not apply"
                                                                         : "unknown";
    text += std::string("Consent rules: ") + rules + "; user consent: " +
            (consent_ ? (*consent_ ? "given" : "refused") : "not set") + "\n\n";
    text += "Interstitial  " + state(AdFormat::Interstitial) + "\n";
    text += "Rewarded  " + state(AdFormat::Rewarded) + "\n";
    text += "Banner  " + (banner_ ? banner_->unit + (banner_->shown ? ": shown" : ": hidden") : std::string("- : not made")) +
            "\n";
    text += std::string("Cross-promotion: ") + (tileShown_ ? "shown" : "hidden") + "\n\n";
    // The rate is kept as 0..1 and shown as a percentage, so 0.5 reads "50 %".
    text += "Fill " + ShortestText(s_.fillRate * 100) + " %, load latency " + ShortestText(s_.loadLatency) +
            " s, video " + ShortestText(s_.videoSeconds) + " s";
    return text;
  }
};

}  // namespace

std::unique_ptr<LocalAds> LocalAds::Create(World& world, LocalAdsSettings settings, RemoteVariables remote,
                                           uint64_t seed) {
  return std::make_unique<LocalAdsImpl>(world, settings, std::move(remote), seed);
}

// --- Remote variables ---

namespace {
// The error texts below spell out both limits, so change them together.
constexpr size_t kMaxRemoteVariables = 256;
constexpr size_t kMaxRemoteTextBytes = 64 * 1024;
}  // namespace

// All or nothing: the first bad entry ends the reading and no partial map is returned. As
// examples, the number 3 becomes "3" and true becomes "true".
std::optional<RemoteVariables> RemoteVariablesFromJson(const nlohmann::json& object, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<RemoteVariables> {
    // `error` may be null; the refusal is then told by the empty result alone.
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (!object.is_object()) return fail("expected a JSON object of remote variables");
  if (object.size() > kMaxRemoteVariables) return fail("more than 256 remote variables");
  RemoteVariables out;
  for (const auto& [key, value] : object.items()) {
    std::string text;
    if (value.is_string()) text = value.get<std::string>();
    else if (value.is_number() || value.is_boolean()) text = value.dump();
    else return fail("remote variable \"" + key + "\": expected text or a number, found " + value.type_name());
    // Counts bytes, not characters, and a text of exactly 64 KiB is still accepted.
    if (text.size() > kMaxRemoteTextBytes) return fail("remote variable \"" + key + "\": longer than 64 KiB");
    out.emplace(key, std::move(text));
  }
  return out;
}

// --- Knobs ---

namespace {

// Also written as "600" in the message of Seconds, so change both.
constexpr float kMaxKnobSeconds = 600;

// Writes `out` only on success. `error` must not be null here; ApplyLocalAdsKnobs sees to that.
bool Seconds(const nlohmann::json& v, const char* key, float& out, bool positive, std::string* error) {
  // The type test has to come first, since get<double> throws on a value that is not a number. 0
  // passes unless `positive` is set, and 600 itself is accepted.
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > kMaxKnobSeconds ||
      (positive && v.get<double>() <= 0)) {
    *error = std::string(key) + ": expected seconds, " + (positive ? "above 0" : "0") + " to 600";
    return false;
  }
  out = v.get<float>();
  return true;
}

}  // namespace

bool ApplyLocalAdsKnobs(const nlohmann::json& knobs, LocalAdsSettings& settings, std::string* error) {
  std::string scratch;
  // Gives the checks below somewhere to write, so none of them needs to test for null.
  if (!error) error = &scratch;
  if (!knobs.is_object()) {
    *error = "expected an object of settings";
    return false;
  }
  // Changes go to a copy that is stored only after the last key passes. With {"fill": 0.5,
  // "click": 3} the click is refused and the caller's fill rate stays as it was.
  LocalAdsSettings s = settings;
  for (const auto& [key, v] : knobs.items()) {
    if (key == "ready" || key == "debugger") continue;
    if (key == "start_delay") {
      // Comparing a JSON value of another type with text is simply false, so a number goes on to
      // the seconds check. The other text knobs rely on this too and end in their error branch.
      if (v == "never") {
        s.startDelay.reset();
        continue;
      }
      float seconds = 0;
      // The helper's message is extended, giving "start_delay: expected seconds, 0 to 600, or
      // "never"".
      if (!Seconds(v, "start_delay", seconds, false, error)) {
        *error += ", or \"never\"";
        return false;
      }
      s.startDelay = seconds;
    } else if (key == "consent") {
      if (v == "unknown") s.consent = ConsentDialogState::Unknown;
      else if (v == "applies") s.consent = ConsentDialogState::Applies;
      else if (v == "does_not_apply") s.consent = ConsentDialogState::DoesNotApply;
      else {
        *error = "consent: expected \"unknown\", \"applies\" or \"does_not_apply\"";
        return false;
      }
    } else if (key == "latency") {
      if (!Seconds(v, "latency", s.loadLatency, false, error)) return false;
    } else if (key == "fill") {
      if (v.is_boolean()) {
        // true and false are shorthand for rates 1 and 0, the two rates that fill or fail without
        // a random draw.
        s.fillRate = v.get<bool>() ? 1.0f : 0.0f;
      } else if (v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1) {
        s.fillRate = v.get<float>();
      } else {
        *error = "fill: expected true, false or a fill rate from 0 to 1";
        return false;
      }
    } else if (key == "display") {
      if (v == "ok") s.displayFails = false;
      else if (v == "fail") s.displayFails = true;
      else {
        *error = "display: expected \"ok\" or \"fail\"";
        return false;
      }
    } else if (key == "close_delay") {
      if (!Seconds(v, "close_delay", s.closeDelay, false, error)) return false;
    } else if (key == "video_seconds") {
      // The only duration that refuses 0, because the progress shown is the elapsed time divided
      // by it.
      if (!Seconds(v, "video_seconds", s.videoSeconds, true, error)) return false;
    } else if (key == "reward") {
      if (v == "watch") s.reward = LocalAdsSettings::Reward::Watch;
      else if (v == "close_early") s.reward = LocalAdsSettings::Reward::CloseEarly;
      else {
        *error = "reward: expected \"watch\" or \"close_early\"";
        return false;
      }
    } else if (key == "click") {
      if (!v.is_boolean()) {
        *error = "click: expected true or false";
        return false;
      }
      s.autoClick = v.get<bool>();
    } else {
      *error = "unknown setting \"" + key +
               "\" (start_delay, consent, latency, fill, display, close_delay, video_seconds, reward, click, "
               "debugger, ready)";
      return false;
    }
  }
  settings = s;
  return true;
}

}  // namespace pc
