// The analytics wrappers: what each one sends, and the shared duplicate check.
#include "game/services/analytics_attribution.h"
#include "game/services/analytics_marketing.h"
#include "game/services/analytics_progress.h"
#include "game/services/analytics_social.h"
#include "game/services/build_values.h"
#include "game/shared/number_format.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/services.h"

namespace game {

namespace {
constexpr const char* kDuplicate = "There is already an instance of GameManager.";
}  // namespace

// Whichever object was constructed first is the instance, so a later one reaches the first branch
// and leaves before its sink is filled in.
bool DropDuplicateWrapper(pc::Component& self, bool isInstance, bool warn, pc::Analytics*& sink) {
  if (!isInstance) {
    if (warn) pc::Log(kDuplicate);
    self.world().Destroy(self.gameObject());
    return true;
  }
  // A sink given to the constructor wins over the service table. The table is consulted here
  // because services are reached through the live object.
  if (!sink) sink = self.services().analytics;
  return false;
}

// --- Progress ---

void ProgressAnalytics::Awake() {
  // The duplicate check must run first, since it is also what fills a missing sink_; testing the
  // sink before it would skip the start.
  if (DropIfDuplicate() || !sink_) return;
  sink_->Start(kSink, {}, {});
}

void ProgressAnalytics::OnStageStart(int32_t stageId) {
  if (!sink_) return;
  sink_->LogEvent(kSink, "progression",
                  {{"status", "start"}, {"level1", PALMCLASH_VERSION}, {"level2", FormatNumber(stageId, "00000")}});
}

void ProgressAnalytics::OnStageComple(int32_t stageId) {
  if (!sink_) return;
  sink_->LogEvent(kSink, "progression",
                  {{"status", "complete"},
                   {"level1", PALMCLASH_VERSION},
                   {"level2", FormatNumber(stageId, "00000")},
                   {"score", 100}});
}

// --- Social ---

void SocialAnalytics::Awake() {
  if (DropIfDuplicate()) return;
  Init();
}

void SocialAnalytics::Init() {
  if (!sink_) return;
  // A service that is already running gets the event at once; otherwise the event waits for the
  // start callback.
  if (sink_->IsStarted(kSink)) {
    sink_->LogEvent(kSink, "app_activation");
    return;
  }
  // The lambda captures a copy of the pointer, not this, so it does not depend on the wrapper
  // still existing when the answer comes. The sink itself must outlive the callback.
  pc::Analytics* sink = sink_;
  sink_->Start(kSink, {}, [sink](bool ok) {
    if (ok && sink->IsStarted(kSink))
      sink->LogEvent(kSink, "app_activation");
    else
      pc::LogWarning("social analytics: the service failed to start");
  });
}

void SocialAnalytics::Log(const std::string& message) {
  if (sink_) sink_->LogEvent(kSink, "REWARD_VIDEO", {{"REWARD", message}});
}
void SocialAnalytics::LogParameter(const std::string& param, const std::string& value) {
  if (sink_) sink_->LogEvent(kSink, param, {{"letter_mmddyy", value}});
}
void SocialAnalytics::LogAchievedLevelEvent(const std::string& level) {
  if (sink_) sink_->LogEvent(kSink, "fb_mobile_level_achieved", {{"fb_level", level}});
}

// --- Attribution ---

void AttributionAnalytics::Awake() { DropIfDuplicate(); }

void AttributionAnalytics::Start() {
  // Relies on Awake having filled the sink. A dropped duplicate built without one stops here and
  // starts nothing.
  if (!sink_) return;
  sink_->Start(kSink,
               {.token = ThisBuild().attributionToken,
                .options = {{"environment", attributionEnvironment_}, {"logLevel", "info"}, {"sendInBackground", true}}},
               {});
}

void AttributionAnalytics::ApplyGDPR() {
  if (sink_) sink_->ForgetDevice(kSink);
}

// --- Marketing ---

void MarketingAnalytics::Awake() { DropIfDuplicate(); }

void MarketingAnalytics::LogCustomEvent(const std::string& eventName) {
  // object() gives an empty map {}, whereas a default-constructed json value would be null.
  if (sink_) sink_->LogEvent(kSink, eventName, nlohmann::json::object());
}

}  // namespace game
