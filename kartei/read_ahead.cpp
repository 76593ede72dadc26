#include "kartei/read_ahead.h"

#include <string>
#include <utility>

#include "readin/directory_tree.h"

namespace karto {

ReadAhead::ReadAhead(std::size_t count, MakeDrive make, int threads, std::size_t window)
    : count_(count), make_(std::move(make)), window_(window < 1 ? 1 : window), ready_(count), done_(count) {
  for (int i = 0; i < threads && static_cast<std::size_t>(i) < count; ++i) workers_.emplace_back([this] { Work(); });
}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::unique_ptr<dos::Drive> ReadAhead::Take(std::size_t index) {
  std::unique_ptr<dos::Drive> drive;
  if (!workers_.empty()) {
    std::unique_lock lock(mutex_);
    taken_ = index;
    changed_.notify_all();
    changed_.wait(lock, [&] { return done_[index]; });
    drive = std::move(ready_[index]);
    taken_ = index + 1;
    changed_.notify_all();
  }
  // Without workers, or when a worker could not even make it.
  return drive ? std::move(drive) : make_(index);
}

void ReadAhead::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || next_ >= count_ || next_ < taken_ + window_; });
    if (stopping_ || next_ >= count_) return;
    const std::size_t index = next_++;
    lock.unlock();
    std::unique_ptr<dos::Drive> drive;
    try {
      drive = make_(index);
      if (drive) ReadDriveAhead(*drive);
    } catch (...) {
      // Out of memory here: the writer reads the image itself and meets it there.
      drive.reset();
    }
    lock.lock();
    ready_[index] = std::move(drive);
    done_[index] = true;
    changed_.notify_all();
  }
}

namespace {

// The directories below `path` ("\" or "\DIR"), depth first as the walk goes, until
// the walk's limit of directories is reached (a damaged tree may loop).
void ListTree(dos::Drive& drive, const std::string& path, int& listed) {
  std::vector<dos::DirEntry> entries;
  if (++listed > kMaxDirectories || drive.ListDirectory(path, entries) != dos::kOk) return;
  for (const dos::DirEntry& entry : entries)
    if (entry.attributes == dos::kDirectory && !entry.name.starts_with('.'))
      ListTree(drive, (path == "\\" ? path : path + "\\") + entry.name, listed);
}

}  // namespace

void ReadDriveAhead(dos::Drive& drive) {
  if (drive.Check() != dos::kOk) return;
  uint32_t serial = 0;
  uint64_t capacity = 0, free = 0;
  if (drive.GetSerialNumber(serial) != dos::kOk || drive.SpaceInfo(capacity, free) != dos::kOk) return;
  int listed = 0;
  ListTree(drive, "\\", listed);
}

}  // namespace karto
