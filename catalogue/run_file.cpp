/*
 * Keeps sorted runs of index entries one behind the other in a temporary file without a name and
 * merges them into a single ascending sequence. Open comes first, then an Append for each run,
 * then StartMerge, then Next until it returns false. Each run has its own read buffer, and a heap
 * of run numbers has the run with the earliest head entry on top. The runs must come in already
 * sorted, since the merge compares just their heads.
 */
#include "catalogue/run_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/page_layout.h"

namespace karto {

namespace {

// Length byte, key, record number.
constexpr size_t kLargestEntry = 1 + kMaxKeyLength + 4;
// A run is written in pieces of this size.
constexpr size_t kWritePiece = 256 << 10;

// pwrite may take fewer bytes than asked, so the loop goes on with the rest. A result of 0 counts
// as a failure, which keeps the loop from running forever.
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

RunFile::~RunFile() {
  // With no name left in the directory, closing the file also gives its disk space back.
  if (fd_ >= 0) close(fd_);
}

bool RunFile::Open(const std::string& directory) {
  fd_ = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // Without O_TMPFILE (some file systems): a fresh name, removed at once.
    std::string pattern = directory + "/karto-sort-XXXXXX";
    // mkostemp puts the chosen name into pattern, where unlink then finds it.
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ >= 0) unlink(pattern.c_str());
  }
  return fd_ >= 0;
}

bool RunFile::Append(const EntryBatch& run) {
  if (fd_ < 0 || run.empty()) return fd_ >= 0;
  std::vector<uint8_t> piece(kWritePiece);
  size_t used = 0;
  Run stored;
  stored.next = written_;
  for (size_t i = 0; i < run.size(); ++i) {
    const BuilderEntry entry = run.At(i);
    const size_t length = static_cast<size_t>(entry.key.length());
    std::memcpy(piece.data() + used, entry.key.bytes, 1 + length);
    StoreInt32(piece.data() + used + 1 + length, entry.recordNumber);
    used += 1 + length + 4;
    // Written out as soon as an entry of the largest size might not fit, so the copies above
    // cannot run past the piece. An entry with an 8-character key takes 1 + 8 + 4 = 13 bytes.
    if (used + kLargestEntry > kWritePiece || i + 1 == run.size()) {
      if (!WriteAll(fd_, piece.data(), used, written_)) return false;
      written_ += used;
      used = 0;
    }
  }
  stored.end = written_;
  // A run is listed after all its pieces are written, so a failed Append adds nothing to the
  // merge.
  runs_.push_back(std::move(stored));
  return true;
}

// Moves the run's next entry into head. False means either the end of the run or a failure;
// failed_ tells them apart.
bool RunFile::Advance(Run& run) {
  if (run.filled - run.at < kLargestEntry && run.next < run.end) {
    // The piece left over goes to the front, the next piece of the run behind it.
    std::copy(run.buffer.begin() + static_cast<std::ptrdiff_t>(run.at),
              run.buffer.begin() + static_cast<std::ptrdiff_t>(run.filled), run.buffer.begin());
    run.filled -= run.at;
    run.at = 0;
    // Limited by the end of the run as well as by the free space, since the next run follows
    // directly in the file.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(run.buffer.size() - run.filled, run.end - run.next));
    if (!ReadAll(fd_, run.buffer.data() + run.filled, count, run.next)) return failed_ = true, false;
    run.filled += count;
    run.next += count;
  }
  if (run.at == run.filled) return false;
  const uint8_t* at = run.buffer.data() + run.at;
  const size_t length = at[0];
  // Only what was written is read back; anything else is a failure, never an overrun.
  if (length > static_cast<size_t>(kMaxKeyLength) || run.filled - run.at < length + 5) return failed_ = true, false;
  std::memcpy(run.head.key.bytes, at, 1 + length);
  std::memset(run.head.key.bytes + 1 + length, 0, sizeof(run.head.key.bytes) - 1 - length);
  run.head.recordNumber = LoadInt32(at + 1 + length);
  run.headOrder = KeyHead(at + 1, length);
  run.at += 1 + length + 4;
  return true;
}

// The standard heap functions keep the greatest element on top, so "later" as the order brings the
// earliest entry there. headOrder settles most comparisons cheaply; equal values need the full
// comparison.
bool RunFile::Later(size_t a, size_t b) const {
  const Run& x = runs_[a];
  const Run& y = runs_[b];
  if (x.headOrder != y.headOrder) return x.headOrder > y.headOrder;
  return EntryBefore(y.head, x.head);
}

bool RunFile::StartMerge(size_t bufferBytes) {
  // The size is per run, not for the whole merge. Two of the largest entries are the minimum, so
  // that a cut entry moved to the front leaves room for its remainder.
  bufferBytes_ = std::max(bufferBytes, 2 * kLargestEntry);
  heap_.clear();
  failed_ = false;
  for (size_t r = 0; r < runs_.size(); ++r) {
    Run& run = runs_[r];
    run.buffer.assign(bufferBytes_, 0);
    if (Advance(run)) heap_.push_back(r);
  }
  std::make_heap(heap_.begin(), heap_.end(), [this](size_t a, size_t b) { return Later(a, b); });
  return !failed_;
}

bool RunFile::Next(BuilderEntry& entry) {
  if (failed_ || heap_.empty()) return false;
  const auto later = [this](size_t a, size_t b) { return Later(a, b); };
  // pop_heap moves the earliest run to the back, outside the heap order, so that Advance can
  // change its head without disturbing the others.
  std::pop_heap(heap_.begin(), heap_.end(), later);
  Run& run = runs_[heap_.back()];
  entry = run.head;
  if (Advance(run))
    std::push_heap(heap_.begin(), heap_.end(), later);
  else
    heap_.pop_back();
  return true;  // a failed read shows at the next call
}

}  // namespace karto
