// The worker: reads and parses the whole file while the frame loop goes on.
#include <thread>

#include "engine/scenes/scene_parse_task.h"

namespace pc::scenes {

// The worker fills result without a lock, so the owning thread must join before it reads or frees
// it. Both Finish and the destructor do so, which also keeps the raw Impl pointer captured by the
// thread valid until its last write.
struct ParseTask::Impl {
  ParseResult result;
  std::thread worker;
};

ParseTask::ParseTask(std::string path) : impl_(std::make_unique<Impl>()) {
  impl_->worker = std::thread([impl = impl_.get(), path = std::move(path)] {
    std::string text;
    if (!ReadSceneFile(path, text, impl->result.error)) return;
    SceneParser parser = ParseWhole(std::move(text), path);
    if (parser.Failed()) impl->result.error = parser.Error();
    else impl->result.desc = parser.TakeResult();
  });
}

ParseTask::~ParseTask() {
  if (impl_->worker.joinable()) impl_->worker.join();
}

void ParseTask::Slice(size_t) {}

ParseResult ParseTask::Finish() {
  if (impl_->worker.joinable()) impl_->worker.join();
  return std::move(impl_->result);
}

}  // namespace pc::scenes
