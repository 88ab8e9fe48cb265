#include "game/progression/save_file.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include "platform/log.h"
#include "platform/trace.h"

namespace game {

namespace {
// The record is about a kilobyte; anything near this is not ours.
constexpr pc::JsonLimits kSaveLimits{.maxBytes = 256 * 1024, .maxDepth = 8};
}  // namespace

std::string FileTimeStamp(double unixSeconds) {
  std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

SaveFile::SaveFile(pc::Storage& storage, const pc::UtcClock& clock, std::string path)
    : storage_(storage), clock_(clock), path_(std::move(path)) {}

bool SaveFile::Write(const PlayerData& record) {
  std::string text = record.ToJson();
  pc::FileResult r = storage_.WriteFileAtomic(path_, text, BackupPath());
  pc::TraceEvent("save", [&] {
    return pc::TraceFields{{"path", path_}, {"ok", r.ok}, {"record", nlohmann::json::parse(text)}};
  });
  if (!r) {
    pc::LogWarning("save failed, keeping the previous " + std::string(kFileName) + ": " + r.error);
    return false;
  }
  return true;
}

std::optional<PlayerData> SaveFile::TryRead(const std::string& path, std::string* why) const {
  std::string error;
  auto text = storage_.ReadFile(path, &error);
  if (!text) {
    *why = error.empty() ? "cannot be read" : error;
    return std::nullopt;
  }
  auto json = pc::ParseJsonLimited(*text, kSaveLimits, &error);
  if (!json) {
    *why = error.empty() ? "is not JSON" : error;
    return std::nullopt;
  }
  if (!json->is_object()) {
    *why = "is not a JSON object";
    return std::nullopt;
  }
  std::vector<std::string> problems;
  PlayerData d = PlayerData::FromJson(*json, &problems);
  for (const auto& p : problems) pc::LogWarning(path + ": " + p + "; using the default");
  return d;
}

std::string SaveFile::KeepAside() {
  std::string base = path_ + ".unreadable-" + FileTimeStamp(clock_.NowSeconds());
  std::string target = base;
  // Two bad starts within one second must not overwrite the first one kept.
  for (int n = 1; storage_.Exists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
  pc::FileResult r = storage_.Rename(path_, target);
  if (!r) {
    pc::LogWarning("could not move the unreadable save aside: " + r.error);
    return {};
  }
  return target;
}

SaveFile::LoadResult SaveFile::Read() {
  LoadResult result;
  result.record.SetTutorial(true);
  if (!storage_.Exists(path_)) {
    // A write never leaves the save missing (the backup is a link or a copy,
    // the new file is renamed over the old): no save is a player who starts
    // anew, whatever backup lies beside it.
    pc::Log("no save yet; starting a fresh record");
    return result;
  }
  std::string why;
  if (auto d = TryRead(path_, &why)) {
    result.record = *d;
    result.source = Source::File;
    return result;
  }
  result.keptAside = KeepAside();
  pc::LogWarning(std::string(kFileName) + " " + why + "; kept aside as " +
                 (result.keptAside.empty() ? std::string("(not moved)") : result.keptAside));
  // The save is there but unreadable: the backup is the last good copy.
  if (storage_.Exists(BackupPath())) {
    std::string backupWhy;
    if (auto d = TryRead(BackupPath(), &backupWhy)) {
      pc::LogWarning("loaded the backup " + BackupPath());
      result.record = *d;
      result.source = Source::Backup;
      return result;
    }
    pc::LogWarning("the backup " + BackupPath() + " " + backupWhy);
  }
  pc::Log("no good save left; starting a fresh record");
  return result;
}

}  // namespace game
