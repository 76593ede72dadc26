#include "engine/index_walk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/btree_internal.h"
#include "engine/page_cache.h"
#include "engine/status.h"

namespace karto {

namespace {

constexpr std::size_t kMaxWalkDepth = kMaxPathDepth;  // as deep as a sound index goes

// A walk in key order meets the pages in the order they were split off, which is
// scattered over the whole file, and each page shares its stretch of the file with
// the pages of the other indexes. Read one by one from a cold file, every page
// costs a wait for the disk; so the first page the walk wants from each run of
// this many bytes has the drive read the whole run ahead, in one request.
constexpr int64_t kReadAheadRun = 1 << 20;

class ReadAhead {
 public:
  ReadAhead(RecordFile* file, int index)
      : file_(file), index_(index),
        runs_(static_cast<std::size_t>(PagePosition(file, index, file->sections[index].slotsUsed) / kReadAheadRun) + 1) {}

  void Before(int32_t pageNumber) {
    if (pageNumber < 1 || pageNumber > file_->sections[index_].slotsUsed) return;  // the page check tells
    const auto run = static_cast<std::size_t>(PagePosition(file_, index_, pageNumber) / kReadAheadRun);
    if (run >= runs_.size() || runs_[run]) return;
    runs_[run] = true;
    DosWillRead(file_->indexFile, static_cast<int64_t>(run) * kReadAheadRun, kReadAheadRun);
  }

 private:
  RecordFile* file_;
  int index_;
  std::vector<bool> runs_;  // the runs asked for so far
};

struct WalkFrame {
  std::array<uint8_t, kMaxPageSize> page;
  int32_t pageNumber = 0;
  int emitted = 0;         // items of this page visited so far
  bool descended = false;  // the child before item emitted + 1 is done or entered
};

// Copies a page onto the walk's stack; false (recorded) on a failure or on a page
// that a sound index cannot hold at this place.
bool PushPage(RecordFile* file, int index, int32_t pageNumber, std::vector<WalkFrame>& stack,
              std::size_t& depth, ReadAhead& readAhead) {
  if (depth == kMaxWalkDepth) return Fail(kIndexPageDamaged);
  for (std::size_t i = 0; i < depth; ++i)
    if (stack[i].pageNumber == pageNumber) return Fail(kIndexPageDamaged);
  readAhead.Before(pageNumber);
  PageBuffer* buffer = GetPage(file, pageNumber, index);
  if (buffer == nullptr) return false;
  WalkFrame& frame = stack[depth];
  const int keyLength = file->sections[index].keyLength;
  std::memcpy(frame.page.data(), buffer->page.get(), static_cast<std::size_t>(PageSize(keyLength)));
  if (PageView(frame.page.data(), keyLength).count() > kMaxItems) return Fail(kIndexPageDamaged);
  frame.pageNumber = pageNumber;
  frame.emitted = 0;
  frame.descended = false;
  ++depth;
  return true;
}

}  // namespace

void WalkIndex(RecordFile* file, int index, const IndexEntryVisitor& visit) {
  ResetStatus();
  if (!IndexInRange(file, index)) return void(Fail(kBadIndexNext));
  const int keyLength = file->sections[index].keyLength;
  const int32_t root = file->sections[index].rootPage;
  if (root == 0) return;
  std::vector<WalkFrame> stack(kMaxWalkDepth);
  std::size_t depth = 0;
  ReadAhead readAhead(file, index);
  if (!PushPage(file, index, root, stack, depth, readAhead)) return;
  while (depth > 0) {
    WalkFrame& frame = stack[depth - 1];
    PageView view(frame.page.data(), keyLength);
    if (!frame.descended) {
      frame.descended = true;
      const int32_t child = view.child(frame.emitted);
      if (child != 0) {
        if (!PushPage(file, index, child, stack, depth, readAhead)) return;
        continue;
      }
    }
    if (frame.emitted == view.count()) {
      --depth;
      continue;
    }
    ++frame.emitted;
    frame.descended = false;
    const uint8_t* key = view.key(frame.emitted);
    const std::size_t length = std::min<std::size_t>(key[0], static_cast<std::size_t>(keyLength));
    if (!visit(std::string_view(reinterpret_cast<const char*>(key + 1), length), view.record(frame.emitted)))
      return;
  }
}

}  // namespace karto
