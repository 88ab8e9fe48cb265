#pragma once
// Writes the automation trace: every pc::TraceEvent as one JSON line,
//   {"t": game seconds, "rt": real seconds, "frame": n, "ev": NAME, ...fields}
// and tells an observer (the script runner's wait_event) each event's name,
// with or without a trace file.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pc {
class World;
}

namespace app {

/// One trace line without the newline. Times are rounded to microseconds so
/// the trace reads well; fields follow the stamp in their own (sorted) order.
std::string FormatTraceLine(std::string_view name, const nlohmann::json& fields, double gameSeconds,
                            double realSeconds, int64_t frame);

class TraceWriter {
 public:
  using Observer = std::function<void(std::string_view name)>;

  TraceWriter() = default;
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  /// Opens (truncates) the trace file. False with a one-line reason on failure.
  bool Open(const std::string& path, std::string* error);
  /// The world whose clocks stamp each line; before one is set, times are 0.
  void SetWorld(const pc::World* world) { world_ = world; }
  void SetObserver(Observer observer) { observer_ = std::move(observer); }
  /// Also hands every event with its fields to `listener` (the narrator).
  void SetListener(std::function<void(std::string_view, const nlohmann::json&)> listener) {
    listener_ = std::move(listener);
  }

  /// Routes pc::TraceEvent here until Uninstall (or destruction).
  void Install();
  void Uninstall();

  /// Writes one event (what the installed sink calls).
  void Write(std::string_view name, const nlohmann::json& fields);
  /// Flushes and closes the file; later events still reach the observer.
  void Close();
  /// Why the file could not take every line (a full disk, /dev/full); empty
  /// while all went out. Final once Close has run.
  const std::string& WriteError() const { return writeError_; }

 private:
  void NoteWriteError();
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string writeError_;
  const pc::World* world_ = nullptr;
  Observer observer_;
  std::function<void(std::string_view, const nlohmann::json&)> listener_;
  bool installed_ = false;
};

}  // namespace app
