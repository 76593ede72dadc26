/*
 * Keeps two kinds of pending data for a data file: a gathered run of consecutive new slots
 * starting at heldFirst, and a table of 4-byte links for slots already on disk. Reads look in the
 * gathered run first, then take the disk contents with any held link laid over them. A link for a
 * gathered slot goes straight into its bytes rather than into the table. Outside a batch, appends
 * and links are written immediately. Held data is dropped only once its write has succeeded, so a
 * failed flush can be repeated.
 */
#include "engine/held_writes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/page_layout.h"
#include "engine/status.h"

namespace karto {
namespace {

// One DOS write moves less than 64 KB; that is the most gathered at a time.
constexpr size_t kGatherBytes = 65520;
// Held links are written out beyond this many, which bounds their memory.
constexpr size_t kMostHeldLinks = 1 << 16;
// Links this close together are written by reading and writing one block.
constexpr int64_t kLinkBlockBytes = 65520;
// From three links on, one block read and one block write take fewer transfers than a write per
// link.
constexpr size_t kLinksWorthABlock = 3;

// Only whole slots are gathered, so the division is exact: 1,200 bytes with a slot size of 100 are
// 12 slots. With heldFirst 50 they are records 50 to 61.
int32_t HeldCount(const RecordFile* file) {
  return static_cast<int32_t>(file->heldAppends.size() / static_cast<size_t>(file->sections[0].slotSize));
}

// The bytes of a slot among the gathered appends, or nullptr.
uint8_t* HeldAppend(RecordFile* file, int32_t recordNumber) {
  if (file->heldAppends.empty() || recordNumber < file->heldFirst ||
      recordNumber >= file->heldFirst + HeldCount(file))
    return nullptr;
  return file->heldAppends.data() +
         static_cast<size_t>(recordNumber - file->heldFirst) * static_cast<size_t>(file->sections[0].slotSize);
}

bool WriteHeldAppends(RecordFile* file) {
  if (file->heldAppends.empty()) return true;
  if (!DosWriteAt(file->dataFile, SlotPosition(file, file->heldFirst),
                  static_cast<uint32_t>(file->heldAppends.size()), file->heldAppends.data()))
    return false;
  file->heldAppends.clear();
  return true;
}

// Needs the links in ascending record order, because each group is measured from its first link
// and extended forwards.
bool WriteLinks(RecordFile* file, const std::vector<std::pair<int32_t, int32_t>>& links) {
  std::vector<uint8_t> block;
  size_t i = 0;
  while (i < links.size()) {
    const int64_t start = SlotPosition(file, links[i].first);
    size_t last = i;
    // Extends the group while the last link's 4 bytes still fit in the block. With 200-byte slots
    // a group starting at record 10 can reach record 337, as 327 x 200 + 4 = 65,404.
    while (last + 1 < links.size() && SlotPosition(file, links[last + 1].first) + 4 - start <= kLinkBlockBytes)
      ++last;
    if (last - i + 1 >= kLinksWorthABlock) {
      block.resize(static_cast<size_t>(SlotPosition(file, links[last].first) + 4 - start));
      // The record data between the links is read first so that writing the block back leaves it
      // unchanged.
      if (!DosReadAt(file->dataFile, start, static_cast<uint32_t>(block.size()), block.data())) return false;
      for (size_t k = i; k <= last; ++k)
        StoreInt32(block.data() + (SlotPosition(file, links[k].first) - start), links[k].second);
      if (!DosWriteAt(file->dataFile, start, static_cast<uint32_t>(block.size()), block.data())) return false;
    } else {
      for (size_t k = i; k <= last; ++k) {
        uint8_t bytes[4];
        StoreInt32(bytes, links[k].second);
        if (!DosWriteAt(file->dataFile, SlotPosition(file, links[k].first), 4, bytes)) return false;
      }
    }
    i = last + 1;
  }
  return true;
}

bool WriteHeldLinks(RecordFile* file) {
  if (file->heldLinks.empty()) return true;
  std::vector<std::pair<int32_t, int32_t>> links(file->heldLinks.begin(), file->heldLinks.end());
  std::sort(links.begin(), links.end());
  if (!WriteLinks(file, links)) return false;
  // After a failure partway all links stay held; writing some of them again is harmless, as the
  // values are the same.
  file->heldLinks.clear();
  return true;
}

// Writes the slot at the end at once (InsertRecord cuts off a piece a full disk
// left of it).
bool AppendAtOnce(RecordFile* file, int64_t position, uint32_t length, const void* record) {
  // The gathered slots go first, because this slot may lie directly behind them in the file.
  return WriteHeldAppends(file) && DosWriteAt(file->dataFile, position, length, record);
}

}  // namespace

bool AppendSlot(RecordFile* file, int32_t recordNumber, const void* record) {
  const uint32_t length = static_cast<uint32_t>(file->sections[0].slotSize);
  const int64_t position = SlotPosition(file, recordNumber);
  if (!file->inBatch) return AppendAtOnce(file, position, length, record);
  // The gathered run must stay without gaps, since a slot's place in it is computed from heldFirst
  // alone.
  const bool follows = file->heldAppends.empty() || recordNumber == file->heldFirst + HeldCount(file);
  // Flushes before the run would outgrow one DOS write: with 512-byte slots 127 fit (65,024 bytes)
  // and the 128th starts a new run.
  if ((!follows || file->heldAppends.size() + length > kGatherBytes) && !WriteHeldAppends(file)) return false;
  // If dbOk is still set, space merely could not be reserved and the slot is written now;
  // otherwise the recorded failure ends the append.
  if (!DosReserve(file->dataFile, position, length)) return dbOk && AppendAtOnce(file, position, length, record);
  if (file->heldAppends.empty()) file->heldFirst = recordNumber;
  const auto* bytes = static_cast<const uint8_t*>(record);
  file->heldAppends.insert(file->heldAppends.end(), bytes, bytes + length);
  return true;
}

bool WriteSlot(RecordFile* file, int32_t recordNumber, const void* record) {
  const uint32_t length = static_cast<uint32_t>(file->sections[0].slotSize);
  if (uint8_t* held = HeldAppend(file, recordNumber)) {
    std::memcpy(held, record, length);
    return true;
  }
  if (!DosWriteAt(file->dataFile, SlotPosition(file, recordNumber), length, record)) return false;
  // The new record covers the first 4 bytes, so an old link would corrupt it on the next read. It
  // is dropped only after the write, because until then it is still due.
  file->heldLinks.erase(recordNumber);
  return true;
}

bool ReadSlot(RecordFile* file, int32_t recordNumber, void* record) {
  const uint32_t length = static_cast<uint32_t>(file->sections[0].slotSize);
  if (const uint8_t* held = HeldAppend(file, recordNumber)) {
    std::memcpy(record, held, length);
    return true;
  }
  if (!DosReadAt(file->dataFile, SlotPosition(file, recordNumber), length, record)) return false;
  if (const auto link = file->heldLinks.find(recordNumber); link != file->heldLinks.end())
    StoreInt32(static_cast<uint8_t*>(record), link->second);
  return true;
}

bool ReadSlotLink(RecordFile* file, int32_t recordNumber, int32_t& link) {
  if (const uint8_t* held = HeldAppend(file, recordNumber)) {
    link = LoadInt32(held);
    return true;
  }
  if (const auto found = file->heldLinks.find(recordNumber); found != file->heldLinks.end()) {
    link = found->second;
    return true;
  }
  uint8_t bytes[4];
  if (!DosReadAt(file->dataFile, SlotPosition(file, recordNumber), 4, bytes)) return false;
  link = LoadInt32(bytes);
  return true;
}

bool HoldSlotLink(RecordFile* file, int32_t recordNumber, int32_t link) {
  if (uint8_t* held = HeldAppend(file, recordNumber)) {
    StoreInt32(held, link);
    return true;
  }
  if (!file->inBatch) {
    uint8_t bytes[4];
    StoreInt32(bytes, link);
    if (!DosWriteAt(file->dataFile, SlotPosition(file, recordNumber), 4, bytes)) return false;
    // A link left from before would otherwise hide the newer one just written to disk.
    file->heldLinks.erase(recordNumber);
    return true;
  }
  if (file->heldLinks.size() >= kMostHeldLinks && !WriteHeldLinks(file)) return false;
  // A second link for the same slot replaces the first; only the latest reaches the disk.
  file->heldLinks[recordNumber] = link;
  return true;
}

bool WriteHeldSlots(RecordFile* file) { return WriteHeldAppends(file) && WriteHeldLinks(file); }

}  // namespace karto
