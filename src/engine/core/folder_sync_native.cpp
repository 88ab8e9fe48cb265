// One worker thread, started at the first request, syncing folders in the
// order they were asked for.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/folder_sync.h"

namespace pc {

struct FolderSync::Impl {
  FileSystem& fs;
  std::mutex mutex;
  std::condition_variable wake;  ///< the worker: work or stop
  std::condition_variable idle;  ///< Finish: the queue ran dry
  std::deque<std::string> queue;
  std::vector<std::pair<std::string, int>> failures;
  bool busy = false;  ///< the worker holds a folder out of the queue
  bool stop = false;
  std::thread worker;

  explicit Impl(FileSystem& f) : fs(f) {}

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop || !queue.empty(); });
      if (queue.empty()) return;  // stopping, nothing left
      std::string dir = std::move(queue.front());
      queue.pop_front();
      busy = true;
      lock.unlock();
      const int err = folder_sync_detail::SyncNow(fs, dir);
      lock.lock();
      busy = false;
      if (err != 0) failures.emplace_back(std::move(dir), err);
      if (queue.empty()) idle.notify_all();
    }
  }
};

FolderSync::FolderSync(FileSystem& fs) : impl_(std::make_unique<Impl>(fs)) {}

FolderSync::~FolderSync() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stop = true;
  }
  impl_->wake.notify_all();
  if (impl_->worker.joinable()) impl_->worker.join();
}

void FolderSync::Request(const std::string& dir) {
  Impl& m = *impl_;
  {
    std::lock_guard lock(m.mutex);
    for (const std::string& queued : m.queue)
      if (queued == dir) return;
    m.queue.push_back(dir);
    if (!m.worker.joinable()) m.worker = std::thread([&m] { m.Run(); });
  }
  m.wake.notify_one();
}

std::string FolderSync::TakeFailures() {
  std::vector<std::pair<std::string, int>> failures;
  {
    std::lock_guard lock(impl_->mutex);
    failures.swap(impl_->failures);
  }
  std::string out;
  for (const auto& [dir, err] : failures) {
    if (!out.empty()) out += "; ";
    out += folder_sync_detail::FailureText(dir, err);
  }
  return out;
}

std::string FolderSync::Finish() {
  {
    std::unique_lock lock(impl_->mutex);
    impl_->idle.wait(lock, [this] { return impl_->queue.empty() && !impl_->busy; });
  }
  return TakeFailures();
}

}  // namespace pc
