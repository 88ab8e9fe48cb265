// No threads in the browser: a request syncs at once (the page's file system
// keeps its files in memory until the game stores the folder anyway).
#include <utility>

#include "engine/core/folder_sync.h"

namespace pc {

struct FolderSync::Impl {
  FileSystem& fs;
  std::string failures;
};

FolderSync::FolderSync(FileSystem& fs) : impl_(std::make_unique<Impl>(Impl{fs, {}})) {}

FolderSync::~FolderSync() = default;

void FolderSync::Request(const std::string& dir, Hold) {
  if (int err = folder_sync_detail::SyncNow(impl_->fs, dir); err != 0) {
    if (!impl_->failures.empty()) impl_->failures += "; ";
    impl_->failures += folder_sync_detail::FailureText(dir, err);
  }
}

std::string FolderSync::TakeFailures() { return std::exchange(impl_->failures, {}); }

std::string FolderSync::Finish() { return TakeFailures(); }

}  // namespace pc
