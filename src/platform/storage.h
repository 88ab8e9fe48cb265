#pragma once
// The data folder, files, and JSON for plain records and scene data.
//
// Data folder: $XDG_DATA_HOME/palmclash (default ~/.local/share/palmclash),
// created 0700; --data-dir overrides. The state folder (log, analytics sinks)
// is $XDG_STATE_HOME/palmclash, or the data folder under --data-dir.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace pc {

using Json = nlohmann::ordered_json;

/// Result of a file operation: ok, or a one-line reason. An operation that
/// did its job but not everything around it (a write whose backup could not be
/// kept) is ok with a one-line `warning`.
struct FileResult {
  bool ok = true;
  std::string error;
  std::string warning;
  explicit operator bool() const { return ok; }
};

/// Files larger than this are refused by ReadFile unless the caller allows more.
constexpr size_t kDefaultMaxFileBytes = 16 * 1024 * 1024;

class Storage {
 public:
  virtual ~Storage() = default;
  /// Folder of the save file; exists when this returns.
  virtual std::string DataFolder() const = 0;
  /// Folder of logs and analytics sinks; exists when this returns.
  virtual std::string StateFolder() const = 0;

  /// Whether anything (a file, a folder, a link) has that name.
  virtual bool Exists(const std::string& path) const = 0;
  /// Whole file as bytes; nullopt (reason in `error`) when it is missing,
  /// unreadable, not a regular file (a pipe or a device is never waited on),
  /// or larger than `maxBytes` (never more than maxBytes + 1 bytes are read).
  virtual std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr,
                                              size_t maxBytes = kDefaultMaxFileBytes) const = 0;
  /// Crash-safe replace: writes a temporary file (0600) in the same folder,
  /// flushes and syncs it, then renames it over `path`. On failure the old
  /// file is untouched. With `backupPath`, the previous file is kept there;
  /// a backup that cannot be made is a `warning`, never a reason to fail.
  virtual FileResult WriteFileAtomic(const std::string& path, std::string_view data,
                                     const std::string& backupPath = {}) = 0;
  /// Appends one line (adds the newline) to a private (0600) regular file,
  /// never through a symbolic link. For JSON-lines sinks.
  virtual FileResult AppendLine(const std::string& path, std::string_view line) = 0;
  virtual FileResult Rename(const std::string& from, const std::string& to) = 0;
  /// Removes what killed writes of `path` (and of its backup) left behind:
  /// temporary files of processes that no longer run. Answers the names removed.
  virtual std::vector<std::string> RemoveStaleTemporaries(const std::string& path) = 0;
};

/// Limits for JSON from outside (save file, remote variables, scene overrides).
struct JsonLimits {
  size_t maxBytes = 4 * 1024 * 1024;
  int maxDepth = 64;
};
/// Parses untrusted text within the limits; nullopt and a reason otherwise.
std::optional<Json> ParseJsonLimited(std::string_view text, const JsonLimits& limits = {},
                                     std::string* error = nullptr);

// --- Scene data ---

/// A bad scene data file: where (file and key path) and what is wrong.
/// The app reports what() as one line and exits with status 2.
class DataError : public std::runtime_error {
 public:
  DataError(const std::string& file, const std::string& keyPath, const std::string& problem);
  const std::string& File() const { return file_; }
  const std::string& KeyPath() const { return keyPath_; }
 private:
  std::string file_, keyPath_;
};

/// A checked view of one JSON value in a scene data file. Every read names
/// the key path, so a wrong type or a missing key throws a DataError that
/// says exactly where: "assets/scene/power.json: levelupPower: expected a number".
/// A value that --scene-override put there is blamed on the override file,
/// with its key path there: "run/override.json: power.levelupPower: ...".
class DataNode {
 public:
  /// `value` must outlive the node (and every node read from it).
  DataNode(const Json* value, std::string file, std::string path);

  const std::string& Path() const { return path_; }
  const std::string& File() const { return file_; }
  bool Has(std::string_view key) const;
  DataNode operator[](std::string_view key) const;  ///< required key
  DataNode operator[](size_t index) const;          ///< required element
  size_t Size() const;                              ///< array length (throws if not an array)
  std::vector<std::string> Keys() const;            ///< object keys (throws if not an object)

  int32_t Int() const;
  /// A real that fits a float: a number past its range (1e308) is refused,
  /// never turned into an infinity.
  float Float() const;
  double Double() const;
  /// The same, refused ("expected a number from 1 to 1000000, found -5") outside [min, max].
  int32_t Int(int32_t min, int32_t max) const;
  float Float(float min, float max) const;
  bool Bool() const;
  std::string String() const;
  /// A colour written "#rrggbb" or "#rrggbbaa".
  Color AsColor() const;
  /// Three numbers, [x, y, z]; each finite and within +-`limit`.
  Vec3 AsVec3(float limit = 1e6f) const;
  /// Optional members: the fallback when the key is absent, a DataError when present but wrong.
  int32_t Int(std::string_view key, int32_t fallback) const;
  float Float(std::string_view key, float fallback) const;
  bool Bool(std::string_view key, bool fallback) const;
  std::string String(std::string_view key, std::string fallback) const;

  /// Raises a DataError at this node (for range and consistency checks).
  [[noreturn]] void Fail(const std::string& problem) const;
  const Json& Raw() const { return *value_; }

 private:
  friend class SceneData;
  /// What an override put at this node: the same place in the override's
  /// patch and in the shipped file before the merge (null where either has
  /// nothing), and where that is in the override file.
  struct Override {
    const Json* patch = nullptr;
    const Json* shipped = nullptr;
    const std::string* file = nullptr;
    std::string path;
  };
  const Json* value_;
  std::string file_, path_;
  Override override_{};
  /// The override supplied this value (rather than merging keys into it).
  bool FromOverride() const;
  /// The child at `key` / `index` (its value already found) with its override.
  DataNode Child(const Json& value, std::string path, std::string_view key) const;
  DataNode Child(const Json& value, std::string path, size_t index) const;
  /// A DataError about `path` (this node's or a missing child's), blamed
  /// on the override when it supplied this node.
  [[noreturn]] void Throw(const std::string& path, std::string_view childKey, const std::string& problem) const;
};

/// All of assets/scene/*.json, with an optional override deep-merged over it.
/// The override is one JSON object whose keys are file names without ".json"
/// ({"power": {"levelupPower": 2}}); objects merge key by key, anything else
/// replaces.
class SceneData {
 public:
  /// Loads every *.json in `folder`. Throws DataError on unreadable or malformed files.
  static SceneData Load(const std::string& folder, const std::string& overrideFile = {});
  /// Root of the named file ("power" for power.json). Throws DataError when absent.
  DataNode File(std::string_view name) const;
  bool HasFile(std::string_view name) const;
  /// Merges `patch` over the data (tests use it to set example values).
  void Merge(const Json& patch);
  /// The folder the files were read from (assets/scene); its siblings hold
  /// the other game data (characters/, animation/).
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  Json files_ = Json::object();
  // With an override: the file, its patch and the shipped files before it,
  // so that a bad value it brought is reported against it.
  std::string overrideFile_;
  Json patch_ = Json::object();
  Json shipped_ = Json::object();
};

/// Deep merge: objects key by key, anything else replaced by `patch`.
void JsonMergeInto(Json& target, const Json& patch);

}  // namespace pc
