/*
 * Stores and loads the header at the start of each index's page in frame 0. WriteIndexHeader and
 * LoadIndexHeader use the same byte offsets and must change together. Loading has to take the
 * indexes in order, because each page size gives the place of the next header; on the way it works
 * out the size and number of the frames.
 */
#include "engine/index_header.h"

#include <algorithm>
#include <vector>

#include "engine/page_layout.h"
#include "engine/status.h"

namespace karto {

bool WriteIndexHeader(RecordFile* file, int index) {
  const SectionHeader& s = file->sections[index];
  uint8_t bytes[kIndexHeaderSize] = {};
  StoreInt32(bytes + 0, s.freeHead);
  StoreInt32(bytes + 4, s.freeCount);
  StoreInt32(bytes + 8, s.slotsUsed);
  StoreInt32(bytes + 12, s.slotSize);
  StoreInt32(bytes + 16, s.rootPage);
  // keyLength is not stored, because loading derives it from slotSize. Byte 21 stays 0 and is not
  // read back.
  bytes[20] = s.allowDuplicates;
  StoreInt32(bytes + 22, s.entryCount);
  return DosWriteAt(file->indexFile, s.frameOffset, kIndexHeaderSize, bytes);
}

// A header that could not be written keeps its flag for the next call, and the remaining ones are
// still tried.
bool WriteChangedIndexHeaders(RecordFile* file) {
  bool ok = true;
  uint16_t firstCode = 0;
  for (int k = 1; k <= file->indexCount; ++k) {
    SectionHeader& s = file->sections[k];
    if (!s.headerDirty) continue;
    if (WriteIndexHeader(file, k)) {
      s.headerDirty = 0;
    } else if (ok) {
      ok = false;
      firstCode = dbError;
    }
  }
  return ok || Fail(firstCode);
}

namespace {

bool LoadIndexHeader(SectionHeader& s, const uint8_t* bytes) {
  s.freeHead = LoadInt32(bytes + 0);
  s.freeCount = LoadInt32(bytes + 4);
  s.slotsUsed = LoadInt32(bytes + 8);
  s.slotSize = LoadInt32(bytes + 12);
  s.rootPage = LoadInt32(bytes + 16);
  s.allowDuplicates = bytes[20] != 0 ? 1 : 0;
  s.entryCount = LoadInt32(bytes + 22);
  s.keyLength = static_cast<uint8_t>(KeyLengthOfPageSize(s.slotSize));
  if (s.keyLength == 0) return Fail(kBadPageSize);
  // A free head of -1 is an empty chain and a root of 0 an empty tree; other values must name a
  // page in use.
  const bool countsPossible = s.slotsUsed >= 0 && s.freeCount >= 0 && s.freeCount <= s.slotsUsed &&
                              (s.freeHead == -1 || (s.freeHead >= 1 && s.freeHead <= s.slotsUsed)) &&
                              s.rootPage >= 0 && s.rootPage <= s.slotsUsed && s.entryCount >= 0;
  return countsPossible || Fail(kIndexDamagedOrMissing);
}

}  // namespace

bool ReadIndexHeaders(RecordFile* file, uint32_t fileSize) {
  // Each header opens its index's page of frame 0, the pages one after another and
  // none longer than the largest page size, so one read of this reach holds them all.
  const int64_t reach = static_cast<int64_t>(file->indexCount - 1) * kMaxPageSize + kIndexHeaderSize;
  const auto length = static_cast<uint32_t>(std::min<int64_t>(reach, fileSize));
  std::vector<uint8_t> bytes(length);
  if (!DosReadAt(file->indexFile, 0, length, bytes.data())) return Fail(kIndexDamagedOrMissing);
  file->frameSize = 0;
  file->frameCount = 0;
  for (int k = 1; k <= file->indexCount; ++k) {
    SectionHeader& s = file->sections[k];
    // The sum of the page sizes before it: after two pages of 2,424 bytes the third header starts
    // at 4,848.
    s.frameOffset = file->frameSize;
    if (static_cast<int64_t>(s.frameOffset) + kIndexHeaderSize > length) return Fail(kIndexDamagedOrMissing);
    if (!LoadIndexHeader(s, bytes.data() + s.frameOffset)) return false;
    file->frameSize += s.slotSize;
    // A frame has one page for each index, so the index with the most pages decides the number of
    // frames.
    file->frameCount = std::max(file->frameCount, s.slotsUsed);
  }
  return true;
}

}  // namespace karto
