// The analytics wrappers: what each one sends, and the shared duplicate check.
#include "game/services/analytics_marketing.h"
#include "game/services/analytics_progress.h"
#include "game/services/analytics_social.h"
#include "game/shared/number_format.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/services.h"

#ifndef PALMCLASH_VERSION
#define PALMCLASH_VERSION "0.0.0"
#endif

namespace game {

namespace {
constexpr const char* kDuplicate = "There is already an instance of GameManager.";
}  // namespace

bool DropDuplicateWrapper(pc::Component& self, bool isInstance, pc::Analytics*& sink) {
  if (!isInstance) {
    pc::Log(kDuplicate);
    self.world().Destroy(self.gameObject());
    return true;
  }
  if (!sink) sink = self.services().analytics;
  return false;
}

// --- Progress ---

void ProgressAnalytics::Awake() { DropIfDuplicate(); }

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
  if (sink_) sink_->LogEvent(kSink, "app_activation");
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

// --- Marketing ---

void MarketingAnalytics::Awake() { DropIfDuplicate(); }

void MarketingAnalytics::LogCustomEvent(const std::string& eventName) {
  if (sink_) sink_->LogEvent(kSink, eventName, nlohmann::json::object());
}

}  // namespace game
