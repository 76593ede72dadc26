#include "catalogue/run_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/btree.h"

namespace karto {

namespace {

constexpr size_t kEntryBytes = sizeof(BuilderEntry);

bool WriteAll(int fd, const void* data, size_t bytes, uint64_t offset) {
  const auto* at = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t n = pwrite(fd, at, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n, offset += static_cast<uint64_t>(n), bytes -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t bytes, uint64_t offset) {
  auto* at = static_cast<char*>(data);
  while (bytes > 0) {
    const ssize_t n = pread(fd, at, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // a file shortened behind our back is a failure too
    at += n, offset += static_cast<uint64_t>(n), bytes -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool EntryBefore(const BuilderEntry& a, const BuilderEntry& b) {
  return CompareEntries(a.key.bytes, a.recordNumber, b.key.bytes, b.recordNumber, true) < 0;
}

RunFile::~RunFile() {
  if (fd_ >= 0) close(fd_);
}

bool RunFile::Open(const std::string& directory) {
  fd_ = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // Without O_TMPFILE (some file systems): a fresh name, removed at once.
    std::string pattern = directory + "/karto-sort-XXXXXX";
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ >= 0) unlink(pattern.c_str());
  }
  return fd_ >= 0;
}

bool RunFile::Append(const std::vector<BuilderEntry>& run) {
  if (fd_ < 0 || run.empty()) return fd_ >= 0;
  if (!WriteAll(fd_, run.data(), run.size() * kEntryBytes, written_ * kEntryBytes)) return false;
  Run stored;
  stored.next = written_;
  stored.end = written_ + run.size();
  written_ = stored.end;
  runs_.push_back(std::move(stored));
  return true;
}

bool RunFile::Refill(Run& run) {
  const size_t count = static_cast<size_t>(std::min<uint64_t>(bufferEntries_, run.end - run.next));
  run.buffer.resize(count);
  run.at = 0;
  if (count == 0) return false;
  if (!ReadAll(fd_, run.buffer.data(), count * kEntryBytes, run.next * kEntryBytes)) {
    failed_ = true;
    return false;
  }
  run.next += count;
  return true;
}

bool RunFile::StartMerge(size_t bufferEntries) {
  bufferEntries_ = std::max<size_t>(bufferEntries, 1);
  heap_.clear();
  failed_ = false;
  for (size_t r = 0; r < runs_.size(); ++r)
    if (Refill(runs_[r])) heap_.push_back(r);
  const auto later = [this](size_t a, size_t b) {
    return EntryBefore(runs_[b].buffer[runs_[b].at], runs_[a].buffer[runs_[a].at]);
  };
  std::make_heap(heap_.begin(), heap_.end(), later);
  return !failed_;
}

bool RunFile::Next(BuilderEntry& entry) {
  if (failed_ || heap_.empty()) return false;
  const auto later = [this](size_t a, size_t b) {
    return EntryBefore(runs_[b].buffer[runs_[b].at], runs_[a].buffer[runs_[a].at]);
  };
  std::pop_heap(heap_.begin(), heap_.end(), later);
  Run& run = runs_[heap_.back()];
  entry = run.buffer[run.at++];
  if (run.at < run.buffer.size() || Refill(run))
    std::push_heap(heap_.begin(), heap_.end(), later);
  else
    heap_.pop_back();
  return true;  // a failed refill shows at the next call
}

}  // namespace karto
