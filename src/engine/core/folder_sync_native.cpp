// One worker thread, started at the first request, syncing folders in the
// order they were asked for and moving the holds on backups along.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/folder_sync.h"

namespace pc {

struct FolderSync::Impl {
  FileSystem& fs;
  std::mutex mutex;
  std::condition_variable wake;  ///< the worker: work or stop
  std::condition_variable idle;  ///< Finish: the queue ran dry
  struct Job {
    std::string dir;
    Hold hold;
  };
  std::deque<Job> queue;
  /// File -> the second name it is held under. The worker's own (and the
  /// destructor's, once the worker is gone): no lock.
  std::map<std::string, std::string> held;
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
      Job job = std::move(queue.front());
      queue.pop_front();
      busy = true;
      lock.unlock();
      if (!job.hold.file.empty()) Rehold(job.hold);
      // After the holds, so that their names reach the disk with the same flush.
      const int err = folder_sync_detail::SyncNow(fs, job.dir);
      lock.lock();
      busy = false;
      if (err != 0) failures.emplace_back(std::move(job.dir), err);
      if (queue.empty()) idle.notify_all();
    }
  }

  /// Holds the file as it stands now, then lets go of what was held before
  /// (the file system frees it here if nothing else links it).
  void Rehold(const Hold& hold) {
    const bool linked = fs.Link(hold.file, hold.as) == 0;
    if (auto it = held.find(hold.file); it != held.end()) {
      fs.Unlink(it->second);
      held.erase(it);
    }
    if (linked) held.emplace(hold.file, hold.as);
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
  for (const auto& [file, name] : impl_->held) impl_->fs.Unlink(name);
}

void FolderSync::Request(const std::string& dir, Hold hold) {
  Impl& m = *impl_;
  {
    std::lock_guard lock(m.mutex);
    for (Impl::Job& queued : m.queue) {
      const bool sameHold = hold.file.empty() || queued.hold.file.empty() || queued.hold.file == hold.file;
      if (queued.dir != dir || !sameHold) continue;
      // Its turn has not come: the newer hold stands in for the older.
      if (!hold.file.empty()) queued.hold = std::move(hold);
      return;
    }
    m.queue.push_back({dir, std::move(hold)});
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
