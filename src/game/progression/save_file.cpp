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
  // The file already holds these very bytes (this run wrote them last and it
  // is still there): a second write would only cost two disk flushes and
  // rotate the backup to a copy of the same.
  if (written_ && text == *written_ && storage_.Exists(path_)) return true;
  pc::FileResult r = storage_.WriteFileAtomic(path_, text, BackupPath());
  pc::TraceEvent("save", [&] {
    return pc::TraceFields{{"path", path_}, {"ok", r.ok}, {"record", nlohmann::json::parse(text)}};
  });
  if (!r) {
    // A full disk or a read-only folder fails every save the same way: once is news.
    if (r.error != lastError_)
      pc::LogWarning("save failed, keeping the previous " + std::string(kFileName) + ": " + r.error);
    lastError_ = r.error;
    return false;
  }
  if (!lastError_.empty()) pc::Log("saving works again: " + path_);
  lastError_.clear();
  written_ = std::move(text);
  if (!r.warning.empty() && r.warning != lastWarning_) pc::LogWarning("saved, but " + r.warning);
  lastWarning_ = r.warning;
  return true;
}

std::optional<PlayerData> SaveFile::TryRead(const std::string& path, std::string* why, std::string* keptCopy) {
  std::string error;
  auto text = storage_.ReadFile(path, &error, kSaveLimits.maxBytes);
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
  for (const auto& p : problems)
    pc::LogWarning(path + ": " + p + (p.find("; using") == std::string::npos ? "; using the default" : ""));
  if (!problems.empty()) {
    // Two saves from now the file and its backup hold the repaired record
    // only: keep the bytes as they were.
    const std::string copy = FreeName("partly-read");
    pc::FileResult r = storage_.WriteFileAtomic(copy, *text);
    if (r) {
      *keptCopy = copy;
      pc::LogWarning("kept a copy of " + path + " as it was: " + copy);
    } else {
      pc::LogWarning("could not keep a copy of " + path + ": " + r.error);
    }
  }
  return d;
}

std::string SaveFile::FreeName(const std::string& what) const {
  std::string base = path_ + "." + what + "-" + FileTimeStamp(clock_.NowSeconds());
  std::string target = base;
  // Two bad starts within one second must not overwrite the first one kept.
  for (int n = 1; storage_.Exists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
  return target;
}

std::string SaveFile::KeepAside() {
  const std::string target = FreeName("unreadable");
  pc::FileResult r = storage_.Rename(path_, target);
  if (!r) {
    pc::LogWarning("could not move the unreadable save aside: " + r.error);
    return {};
  }
  return target;
}

SaveFile::LoadResult SaveFile::Read() {
  written_.reset();  // what is on disk now is whatever this read finds
  LoadResult result;
  result.record.SetTutorial(true);
  // A save killed half way leaves its temporary file; the save itself is whole.
  for (const std::string& name : storage_.RemoveStaleTemporaries(path_))
    pc::Log("removed " + name + ", left by an interrupted save");
  if (!storage_.Exists(path_)) {
    // A write never leaves the save missing (the backup is a link or a copy,
    // the new file is renamed over the old): no save is a player who starts
    // anew, whatever backup lies beside it.
    pc::Log("no save yet; starting a fresh record");
    return result;
  }
  std::string why;
  if (auto d = TryRead(path_, &why, &result.keptCopy)) {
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
    if (auto d = TryRead(BackupPath(), &backupWhy, &result.keptCopy)) {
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
