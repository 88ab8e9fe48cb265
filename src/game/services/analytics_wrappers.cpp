// The analytics wrappers share one shape: a single instance kept for the whole
// run, a later duplicate destroyed at creation, events handed to one sink.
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

// The first of a kind becomes the instance; a later one logs, then destroys itself once live.
template <class T>
void Claim(T*& instance, T* self) {
  if (!instance) instance = self;
}
template <class T>
bool DropIfDuplicate(T* instance, T* self, pc::Analytics*& sink) {
  if (instance != self) {
    pc::Log(kDuplicate);
    self->world().Destroy(self->gameObject());
    return true;
  }
  if (!sink) sink = self->services().analytics;
  return false;
}
}  // namespace

// --- Progress ---

ProgressAnalytics::ProgressAnalytics(pc::Analytics* sink) : sink_(sink) { Claim(instance_, this); }
ProgressAnalytics::~ProgressAnalytics() {
  if (instance_ == this) instance_ = nullptr;
}
void ProgressAnalytics::Awake() { DropIfDuplicate(instance_, this, sink_); }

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

SocialAnalytics::SocialAnalytics(pc::Analytics* sink) : sink_(sink) { Claim(instance_, this); }
SocialAnalytics::~SocialAnalytics() {
  if (instance_ == this) instance_ = nullptr;
}
void SocialAnalytics::Awake() {
  if (DropIfDuplicate(instance_, this, sink_)) return;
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

MarketingAnalytics::MarketingAnalytics(pc::Analytics* sink) : sink_(sink) { Claim(instance_, this); }
MarketingAnalytics::~MarketingAnalytics() {
  if (instance_ == this) instance_ = nullptr;
}
void MarketingAnalytics::Awake() { DropIfDuplicate(instance_, this, sink_); }

void MarketingAnalytics::LogCustomEvent(const std::string& eventName) {
  if (sink_) sink_->LogEvent(kSink, eventName, nlohmann::json::object());
}

}  // namespace game
