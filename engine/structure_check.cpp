/*
 * Checks a data file and its index file by reading them from disk and returns the faults found as
 * text. The data pass comes first, because it yields the index count and the map of free records
 * that the index pass relies on. The index pass reads the headers to learn the frame layout, then
 * walks each tree in key order and accounts for each page as used or free. A fault that makes
 * further reading pointless ends that part of the check, while others are listed and the check
 * goes on. The caller's engine status is put back at the end.
 */
#include "engine/structure_check.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/dos_file.h"
#include "engine/page_layout.h"
#include "engine/record_file.h"
#include "engine/status.h"

namespace karto {
namespace {

constexpr size_t kMaxProblems = 100;
constexpr uint32_t kScanBlock = 64 * 1024;

// Collects the findings and carries the results of the data pass over to the index pass, so
// CheckData must run before CheckIndex.
class Checker {
 public:
  explicit Checker(std::span<const int> workingIndexes)
      : working_(workingIndexes.begin(), workingIndexes.end()) {}

  std::vector<std::string> problems;
  std::vector<std::string> notes;

  void Report(std::string text) {
    // The list ends at 101 lines: 100 problems and one line saying that more were dropped.
    if (problems.size() < kMaxProblems) problems.push_back(std::move(text));
    else if (problems.size() == kMaxProblems) problems.push_back("... more problems not listed");
  }

  bool OpenForReading(DosFileHandle& file, std::string_view path, const char* what) {
    DosPrepareHandle(file, path);
    const uint16_t error = dos::Open(file.name, dos::OpenMode::kRead, file.handle);
    if (error != dos::kOk) Report(std::string("cannot open the ") + what + " " + file.name + " (DOS error " + std::to_string(error) + ")");
    return error == dos::kOk;
  }

  void CheckData(std::string_view path) {
    DosFileHandle file;
    if (!OpenForReading(file, path, "data file")) return;
    CheckDataFile(file);
    dos::Close(file.handle);
  }

  void CheckIndex(std::string_view path) {
    // The count is also 0 when the data file could not be opened or its header gave no usable
    // count, so the index file is then left alone.
    if (indexCount_ == 0) return;
    DosFileHandle file;
    if (!OpenForReading(file, path, "index file")) return;
    CheckIndexFile(file);
    dos::Close(file.handle);
  }

 private:
  // An index header as read, with two derived values: the key length follows from the page size,
  // and frameOffset is where this index's page begins inside each frame.
  struct Index {
    int32_t freeHead, freeCount, slotsUsed, pageSize, rootPage, entryCount;
    uint8_t duplicates;
    int keyLength;
    int32_t frameOffset;
  };

  bool Read(DosFileHandle& file, int64_t position, uint32_t length, void* buffer) {
    const bool ok = DosReadAt(file, position, length, buffer);
    // A failed read becomes a line of the report, so it must not linger in dbError.
    ResetStatus();
    return ok;
  }

  // Walks a free chain; returns the members in order, reporting what is wrong.
  std::vector<int32_t> WalkChain(const char* what, int32_t head, int32_t count, int32_t slots,
                                 const std::function<bool(int32_t, int32_t&)>& next) {
    std::vector<int32_t> members;
    // One flag per slot number, with 0 unused; the lower bound of 0 keeps a negative slot count
    // from becoming a huge size.
    std::vector<bool> seen(static_cast<size_t>(std::max(slots, 0)) + 1);
    int32_t at = head;
    while (at != -1) {
      if (at < 1 || at > slots) {
        Report(std::string(what) + " free chain leads to " + std::to_string(at) + ", outside 1.." + std::to_string(slots));
        return members;
      }
      if (seen[at]) {
        Report(std::string(what) + " free chain returns to " + std::to_string(at) + " (a cycle)");
        return members;
      }
      // Tested before the slot is added: with a count of 2, the third member stops the walk.
      if (static_cast<int32_t>(members.size()) == count) {
        Report(std::string(what) + " free chain is longer than its count " + std::to_string(count));
        return members;
      }
      seen[at] = true;
      members.push_back(at);
      // The first argument is passed by value and the second by reference, so the callback still
      // knows the current slot while it replaces at with the link. On failure the slot is
      // therefore named from members.back().
      if (!next(at, at)) {
        Report(std::string(what) + " free slot " + std::to_string(members.back()) + " cannot be read");
        return members;
      }
    }
    if (static_cast<int32_t>(members.size()) != count)
      Report(std::string(what) + " free chain holds " + std::to_string(members.size()) + " slots, its count says " + std::to_string(count));
    return members;
  }

  void CheckDataFile(DosFileHandle& file) {
    uint32_t size = 0;
    DosFileSize(file, size);
    ResetStatus();
    uint8_t header[kDataHeaderSize];
    if (size < kDataHeaderSize || !Read(file, 0, kDataHeaderSize, header)) {
      Report("data file is shorter than its header");
      return;
    }
    const int32_t freeHead = LoadInt32(header), freeCount = LoadInt32(header + 4);
    slotsUsed_ = LoadInt32(header + 8);
    // The engine reads only the low byte of the index count; the other three are
    // not significant.
    const int32_t length = LoadInt32(header + 12), indexes = header[16];
    if (header[20] != 0) Report("data header: openFlag is set (not flushed or closed after a change)");
    if (indexes < 0 || indexes > kMaxIndexes) {
      Report("data header: index count " + std::to_string(indexes) + " outside 0..10");
      return;
    }
    // Set before the remaining header checks, so a bad record length or slot count does not keep
    // the index file from being checked.
    indexCount_ = indexes;
    if (length < kMinRecordLength) {
      Report("data header: record length " + std::to_string(length) + " below 21");
      return;
    }
    if (slotsUsed_ < 0 || freeCount < 0 || freeCount > slotsUsed_) {
      Report("data header: impossible counts (slots used " + std::to_string(slotsUsed_) + ", free " + std::to_string(freeCount) + ")");
      slotsUsed_ = 0;
      return;
    }
    // Ensures that at least one whole slot fits, so the reduced slot count below cannot fall under
    // 0.
    if (static_cast<uint32_t>(length) > size) {
      Report("data file is shorter than one record of " + std::to_string(length) + " bytes");
      slotsUsed_ = 0;
      return;
    }
    // The header fills a whole slot: 10 records of 100 bytes need 1100 bytes. The product is
    // formed in 64 bits because it can exceed 32.
    const int64_t expected = (static_cast<int64_t>(slotsUsed_) + 1) * length;
    if (expected != size) {
      Report("data file is " + std::to_string(size) + " bytes, its header needs " + std::to_string(expected));
      // Limits the check to records that are wholly present: 950 bytes at 100 each are 9 slots,
      // less the header, so records 1 to 8. A file that is too long keeps the header's number.
      if (expected > size) slotsUsed_ = static_cast<int32_t>(size / length) - 1;
    }
    std::vector<uint8_t> slot0(static_cast<size_t>(length));
    if (Read(file, 0, static_cast<uint32_t>(length), slot0.data()) &&
        std::any_of(slot0.begin() + kDataHeaderSize, slot0.end(), [](uint8_t b) { return b != 0; }))
      Report("data header: bytes behind the header fields are not zero");

    freeRecord_.assign(static_cast<size_t>(slotsUsed_) + 1, false);
    for (int32_t r : WalkChain("record", freeHead, freeCount, slotsUsed_, [&](int32_t at, int32_t& next) {
           uint8_t link[4];
           if (!Read(file, static_cast<int64_t>(at) * length, 4, link)) return false;
           next = LoadInt32(link);
           return true;
         }))
      freeRecord_[r] = true;

    // Records in use carry 0 in their first 4 bytes.
    const int32_t perBlock = std::max<int32_t>(1, static_cast<int32_t>(kScanBlock / static_cast<uint32_t>(length)));
    // Many records are fetched per read: at 100 bytes each, 65536 / 100 gives 655. A record longer
    // than the block size is read singly.
    std::vector<uint8_t> block(static_cast<size_t>(perBlock) * length);
    // Counts only records that fail the test, because it is raised last in the condition; the
    // first five are listed.
    int reported = 0;
    for (int32_t first = 1; first <= slotsUsed_; first += perBlock) {
      const int32_t n = std::min(perBlock, slotsUsed_ - first + 1);
      if (!Read(file, static_cast<int64_t>(first) * length, static_cast<uint32_t>(n * length), block.data())) {
        Report("data records from " + std::to_string(first) + " cannot be read");
        return;
      }
      for (int32_t i = 0; i < n; ++i)
        if (!freeRecord_[first + i] && LoadInt32(&block[static_cast<size_t>(i) * length]) != 0 && reported++ < 5)
          Report("record " + std::to_string(first + i) + " is not in the free chain but its status is not 0");
    }
  }

  void CheckIndexFile(DosFileHandle& file) {
    uint32_t size = 0;
    DosFileSize(file, size);
    ResetStatus();
    std::vector<Index> indexes;
    int32_t frameSize = 0, frames = 0;
    // The headers lie one behind the other in frame 0, so frameSize serves as the running offset:
    // with page sizes 500 and 700 they start at 0 and 500, and the frame ends up at 1200. A page
    // size that fits no key length ends the check, since the place of the next header is then
    // unknown.
    for (int k = 1; k <= indexCount_; ++k) {
      uint8_t h[kIndexHeaderSize];
      if (!Read(file, frameSize, kIndexHeaderSize, h)) {
        Report("index " + std::to_string(k) + ": header cannot be read");
        return;
      }
      Index index{LoadInt32(h), LoadInt32(h + 4), LoadInt32(h + 8), LoadInt32(h + 12), LoadInt32(h + 16),
                  LoadInt32(h + 22), h[20], 0, frameSize};
      index.keyLength = KeyLengthOfPageSize(index.pageSize);
      if (index.keyLength == 0) {
        Report("index " + std::to_string(k) + ": page size " + std::to_string(index.pageSize) + " fits no key length");
        return;
      }
      frameSize += index.pageSize;
      // The indexes share the frames, so the one with the most pages decides how many the file
      // needs.
      frames = std::max(frames, index.slotsUsed);
      indexes.push_back(index);
    }
    if (size % frameSize != 0) Report("index file length " + std::to_string(size) + " is not a whole number of frames of " + std::to_string(frameSize));
    // Frame 0 holds the headers: if the highest page is 12, the file needs 13 frames.
    if (static_cast<int64_t>(frames + 1) * frameSize > size)
      Report("index file holds " + std::to_string(size / frameSize) + " frames, the headers need " + std::to_string(frames + 1));
    for (int k = 1; k <= indexCount_; ++k) CheckTree(file, k, indexes[k - 1], frameSize, size);
  }

  void CheckTree(DosFileHandle& file, int k, const Index& index, int32_t frameSize, uint32_t fileSize) {
    const std::string name = "index " + std::to_string(k) + ": ";
    // In a working index, entries that name unused records are expected; they are counted for one
    // note instead of being reported singly.
    const bool working = std::find(working_.begin(), working_.end(), k) != working_.end();
    int64_t stale = 0;
    if (index.slotsUsed < 0 || index.freeCount < 0 || index.freeCount > index.slotsUsed || index.entryCount < 0 ||
        index.rootPage < 0 || index.rootPage > index.slotsUsed) {
      Report(name + "impossible header counts");
      return;
    }
    if (index.duplicates > 1) Report(name + "duplicates flag is neither 0 nor 1");
    if ((index.rootPage == 0) != (index.entryCount == 0)) Report(name + "root page and entry count disagree");
    // Pages past the end of the file were reported with the file length.
    const int32_t readable =
        std::max<int32_t>(0, std::min<int32_t>(index.slotsUsed, static_cast<int32_t>(fileSize / frameSize) - 1));
    // Page n of an index lies in frame n: with frames of 1200 bytes and an offset of 500, page 3
    // starts at 3 * 1200 + 500 = 4100.
    const auto position = [&](int32_t page) { return static_cast<int64_t>(page) * frameSize + index.frameOffset; };

    std::vector<bool> inTree(static_cast<size_t>(readable) + 1);
    int64_t entries = 0;
    int leafDepth = -1;
    // The previous entry is remembered across pages, so the order is also checked between a
    // child's entries and those of its parent.
    bool havePrevious = false;
    // Room for the length byte and the longest key.
    std::vector<uint8_t> previousKey(kMaxKeyLength + 1);
    int32_t previousRecord = 0;
    std::vector<uint8_t> page(static_cast<size_t>(index.pageSize));

    // Visits child 0, item 1, child 1, item 2 and so on, which yields the entries in key order.
    // The depth limit and the inTree marks keep a damaged tree from recursing without end. A page
    // that cannot be used is reported and left, and the walk goes on with its neighbours.
    std::function<void(int32_t, int, bool)> visit = [&](int32_t number, int depth, bool root) {
      if (depth > kMaxPathDepth) {
        Report(name + "tree deeper than 8 levels");
        return;
      }
      if (number < 1 || number > readable) {
        Report(name + "child pointer " + std::to_string(number) + " outside the file's pages");
        return;
      }
      if (inTree[number]) {
        Report(name + "page " + std::to_string(number) + " is reached twice");
        return;
      }
      // Marked before the read, so an unreadable page is not reported again below as lost.
      inTree[number] = true;
      if (!Read(file, position(number), static_cast<uint32_t>(index.pageSize), page.data())) {
        Report(name + "page " + std::to_string(number) + " cannot be read");
        return;
      }
      PageView view(page.data(), index.keyLength);
      const int count = view.count();
      // The root may hold a single item, other pages need kMinItems. A page with too few items is
      // still walked, one with none or too many is not.
      if (count > kMaxItems || count < (root ? 1 : kMinItems)) {
        Report(name + "page " + std::to_string(number) + " holds " + std::to_string(count) + " items");
        if (count > kMaxItems || count == 0) return;
      }
      // The lengths are checked before the walk because each key is copied into previousKey, which
      // a longer one could overrun.
      for (int i = 1; i <= count; ++i)
        if (view.key(i)[0] > index.keyLength) {
          Report(name + "page " + std::to_string(number) + " has a key longer than " + std::to_string(index.keyLength));
          return;
        }
      // Copy what the walk needs: the buffer is reused by the pages below.
      std::vector<uint8_t> own(page.begin(), page.begin() + view.usedBytes());
      PageView mine(own.data(), index.keyLength);
      const bool leaf = mine.child(0) == 0;
      if (leaf) {
        // The first leaf reached sets the depth that the others must match.
        if (leafDepth == -1) leafDepth = depth;
        else if (leafDepth != depth) Report(name + "leaves at depths " + std::to_string(leafDepth) + " and " + std::to_string(depth));
      }
      for (int i = 0; i <= count; ++i) {
        if (i > 0) {
          // Each entry must compare greater than the one before it, so two equal entries also
          // count as out of order.
          const uint8_t* key = mine.key(i);
          const int32_t record = mine.record(i);
          if (havePrevious && CompareEntries(previousKey.data(), previousRecord, key, record, index.duplicates != 0) >= 0)
            Report(name + "entries out of order at page " + std::to_string(number) + " item " + std::to_string(i));
          std::copy(key, key + key[0] + 1, previousKey.begin());
          previousRecord = record;
          havePrevious = true;
          ++entries;
          if (!RecordInUse(record)) {
            if (working) ++stale;
            else Report(name + "entry at page " + std::to_string(number) + " item " + std::to_string(i) + " names record " + std::to_string(record) + ", which is not in use");
          }
        }
        const int32_t child = mine.child(i);
        if (leaf && child != 0) Report(name + "leaf page " + std::to_string(number) + " has a child pointer");
        if (!leaf) {
          if (child == 0) Report(name + "inner page " + std::to_string(number) + " lacks a child");
          else visit(child, depth + 1, false);
        }
      }
    };
    if (index.rootPage != 0) visit(index.rootPage, 1, true);
    if (stale > 0)
      notes.push_back(name + std::to_string(stale) + " entries name records no longer in use (a working index, refilled before use)");
    if (entries != index.entryCount)
      Report(name + "holds " + std::to_string(entries) + " entries, its header says " + std::to_string(index.entryCount));

    // A page must be either in the tree or in the free chain. The chain walk finds pages that are
    // in both, the loop after it those in neither, of which five are listed.
    std::vector<bool> free(static_cast<size_t>(readable) + 1);
    for (int32_t p : WalkChain("page", index.freeHead, index.freeCount, readable, [&](int32_t at, int32_t& next) {
           uint8_t link[4];
           if (!Read(file, position(at), 4, link)) return false;
           next = LoadInt32(link);
           return true;
         })) {
      if (inTree[p]) Report(name + "page " + std::to_string(p) + " is both in the tree and free");
      free[p] = true;
    }
    int lost = 0;
    for (int32_t p = 1; p <= readable; ++p)
      if (!inTree[p] && !free[p] && lost++ < 5)
        Report(name + "page " + std::to_string(p) + " is neither in the tree nor free");
  }

  // Only records the data file check vouched for; none when it could not.
  bool RecordInUse(int32_t record) const {
    return record >= 1 && record < static_cast<int32_t>(freeRecord_.size()) && !freeRecord_[record];
  }

  std::vector<int> working_;
  int indexCount_ = 0;
  int32_t slotsUsed_ = 0;
  // Indexed by record number, with 0 standing for the header slot. It stays empty when the data
  // pass stops early, and then no record counts as in use.
  std::vector<bool> freeRecord_;
};

}  // namespace

StructureReport CheckRecordFilePair(std::string_view dataPath, std::string_view indexPath,
                                    std::span<const int> workingIndexes) {
  // Saved because the reads reset the status; a caller can run a check between operations and
  // still find its last outcome.
  const bool okBefore = dbOk;
  const uint16_t codeBefore = dbError;
  Checker checker(workingIndexes);
  checker.CheckData(dataPath);
  checker.CheckIndex(indexPath);
  dbOk = okBefore;
  dbError = codeBefore;
  return {checker.problems, checker.notes};
}

// With no working indexes named, no notes can arise, so the problems are the whole result.
std::vector<std::string> CheckRecordFilePair(std::string_view dataPath, std::string_view indexPath) {
  return CheckRecordFilePair(dataPath, indexPath, {}).problems;
}

// Uses the extensions set at the time of the call; the work base plays no part.
std::vector<std::string> CheckRecordFileNamed(std::string_view name) {
  const RecordFileNames names = SplitRecordFileName(name);
  return CheckRecordFilePair(WithExtension(names.dataBase, DataExtension()),
                             WithExtension(names.indexBase, IndexExtension()));
}

}  // namespace karto
