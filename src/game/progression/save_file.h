#pragma once
// Reading and writing palmclash.dat without ever losing the last good copy.
//
// Writing goes through Storage::WriteFileAtomic (temporary file created 0600
// beside the save, synced, previous file kept as palmclash.dat.bak, renamed
// into place). A failed write leaves the old file as it was and is reported
// in one log line; the game plays on and the next save tries again.
//
// Reading recovers: a file that cannot be read or parsed is moved aside as
// palmclash.dat.unreadable-<UTC stamp> (never deleted) and the backup is tried;
// only when that fails too does the player start a fresh record. No save at
// all is a fresh record, backup or not: a player who deleted the save wants a
// new game. A file that loads but had values the game could not use (a key
// of the wrong type, a level out of reach) is copied as it was to
// palmclash.dat.partly-read-<UTC stamp> first, so the dropped values still
// exist somewhere once the next saves have replaced the file and its backup.
// Temporary files of interrupted saves are removed before anything is read.
#include <optional>
#include <string>
#include <vector>

#include "game/progression/player_data.h"
#include "platform/clock.h"
#include "platform/storage.h"

namespace game {

class SaveFile {
 public:
  static constexpr const char* kFileName = "palmclash.dat";

  /// Where the record came from on the last Read.
  enum class Source { Fresh, File, Backup };

  struct LoadResult {
    PlayerData record;
    Source source = Source::Fresh;
    /// Path the unreadable file was moved to; empty when nothing was moved.
    std::string keptAside;
    /// Path of the copy of a partly read file; empty when none was needed.
    std::string keptCopy;
  };

  /// `path` is the save file (data folder + "/palmclash.dat"). The storage and
  /// clock must outlive this object; the clock stamps files kept aside.
  SaveFile(pc::Storage& storage, const pc::UtcClock& clock, std::string path);

  const std::string& Path() const { return path_; }
  std::string BackupPath() const { return path_ + ".bak"; }

  /// Writes the whole record. Emits the "save" trace event with the record as
  /// written. False when the file system refused; a failure is logged once
  /// until saving works again (which is logged too). A record whose text is
  /// what this object wrote last, to a file still there, is not written again
  /// (no event; true).
  bool Write(const PlayerData& record);

  /// Reads the record, recovering as described above; logs which source won.
  /// A fresh record has its tutorial set and is not written until the first save.
  LoadResult Read();

 private:
  pc::Storage& storage_;
  const pc::UtcClock& clock_;
  std::string path_;

  std::string lastError_;    ///< the failure logged last; empty while saves go through
  std::string lastWarning_;
  std::optional<std::string> written_;  ///< the text of the last write that went through

  /// The parsed record (a copy of the file kept when values were dropped), or
  /// nullopt with a reason.
  std::optional<PlayerData> TryRead(const std::string& path, std::string* why, std::string* keptCopy);
  /// A name beside the save that nothing has yet: PATH.<what>-<stamp>[-n].
  std::string FreeName(const std::string& what) const;
  std::string KeepAside();
};

/// UTC time stamp for file names: "20261223T022635Z".
std::string FileTimeStamp(double unixSeconds);

}  // namespace game
