/*
 * Turns trace events into lines of JSON and passes them on to two optional callbacks. Install
 * points the platform's trace sink at Write, which reads the world's clocks, has FormatTraceLine
 * build the line, and then calls the observer and the listener whether or not a file is open. Open
 * starts with a clean error state; after that the first write failure is the one kept, and Close
 * can still record one while flushing.
 */
#include "app/trace_writer.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

#include "engine/core/diagnostics.h"
#include "platform/scene.h"

namespace app {

namespace {
double Micro(double seconds) { return std::round(seconds * 1e6) / 1e6; }
}  // namespace

std::string FormatTraceLine(std::string_view name, const nlohmann::json& fields, double gameSeconds,
                            double realSeconds, int64_t frame) {
  // An ordered object keeps t, rt, frame and ev in this order. The fields are joined on as text,
  // since merging them into one plain json object would sort all keys together.
  nlohmann::ordered_json stamp;
  stamp["t"] = Micro(gameSeconds);
  stamp["rt"] = Micro(realSeconds);
  stamp["frame"] = frame;
  stamp["ev"] = name;
  std::string line = stamp.dump();
  if (fields.is_object() && !fields.empty()) {
    std::string rest = fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line.pop_back();  // the stamp's closing brace
    line += ',';
    // Starts at index 1 to skip the opening brace of the fields; their closing brace ends the
    // line. {"ev":"x"} and {"a":1} become {"ev":"x","a":1}.
    line.append(rest, 1, std::string::npos);
  } else if (!fields.is_null() && !fields.is_object()) {
    // A bare value still reaches the reader instead of vanishing.
    line.pop_back();
    line += ",\"value\":" + fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "}";
  }
  return line;
}

TraceWriter::~TraceWriter() {
  // The installed sink captures this, so it has to go before the object does.
  Uninstall();
  Close();
}

bool TraceWriter::Open(const std::string& path, std::string* error) {
  Close();
  path_ = path;
  writeError_.clear();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    if (error) *error = path + ": cannot write the trace file (" + std::strerror(errno) + ")";
    return false;
  }
  // Someone watching the trace live (scripts/play prints it) sees each line as it happens.
  if (isatty(fileno(file_))) std::setvbuf(file_, nullptr, _IOLBF, 0);
  return true;
}

void TraceWriter::Install() {
  pc::SetTraceSink([this](std::string_view name, const nlohmann::json& fields) { Write(name, fields); });
  installed_ = true;
}

void TraceWriter::Uninstall() {
  if (!installed_) return;
  pc::ClearTraceSink();
  installed_ = false;
}

void TraceWriter::Write(std::string_view name, const nlohmann::json& fields) {
  if (file_) {
    double t = 0, rt = 0;
    int64_t frame = 0;
    if (world_) {
      t = world_->time().time;
      rt = world_->time().realtime;
      frame = world_->time().frameCount;
    }
    std::string line = FormatTraceLine(name, fields, t, rt, frame);
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) NoteWriteError();
  }
  if (observer_) observer_(name);
  if (listener_) listener_(name, fields);
}

void TraceWriter::NoteWriteError() {
  if (writeError_.empty()) writeError_ = path_ + ": cannot write the trace (" + std::strerror(errno) + ")";
}

void TraceWriter::Close() {
  if (!file_) return;
  // Buffered lines go out here: a full disk often says so only now.
  if (std::fflush(file_) != 0 || std::ferror(file_)) NoteWriteError();
  if (std::fclose(file_) != 0) NoteWriteError();
  file_ = nullptr;
}

}  // namespace app
