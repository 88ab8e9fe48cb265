// No threads in the browser: the frame loop reads the file at the first slice
// and parses a slice of it per frame.
#include <optional>

#include "engine/scenes/scene_parse_task.h"

namespace pc::scenes {

struct ParseTask::Impl {
  std::string path;
  std::optional<SceneParser> parser;
  std::string error;
  bool done = false;
};

ParseTask::ParseTask(std::string path) : impl_(std::make_unique<Impl>()) { impl_->path = std::move(path); }

ParseTask::~ParseTask() = default;

void ParseTask::Slice(size_t bytes) {
  Impl& m = *impl_;
  if (m.done) return;
  if (!m.parser) {
    std::string text;
    if (!ReadSceneFile(m.path, text, m.error)) {
      m.done = true;
      return;
    }
    m.parser.emplace(std::move(text), m.path);
  }
  m.done = m.parser->Step(bytes);
}

ParseResult ParseTask::Finish() {
  Impl& m = *impl_;
  // Whatever the slices left (none when the schedule held) is parsed now.
  while (!m.done) Slice(kMaxSceneBytes);
  ParseResult r;
  r.error = m.error;
  if (r.error.empty() && m.parser) {
    if (m.parser->Failed()) r.error = m.parser->Error();
    else r.desc = m.parser->TakeResult();
  }
  return r;
}

}  // namespace pc::scenes
