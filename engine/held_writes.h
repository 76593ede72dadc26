// Writes to a data file that the engine holds back inside a batch to save system
// calls, and the reads that must see them first.
//
// Records appended at the end are gathered and written together; the disk space
// for them is reserved as the file grows (without changing its length, which is
// (slotsUsed + 1) x record length once they are written, and which the rebuild and
// the working-index fill read to its end), so a full disk is still met by the
// insert that appends. Where space cannot be reserved the record is written at
// once. The free-chain link a deletion writes into its record is held until the
// batch ends or the pair is flushed or closed. Every slot operation of the pair
// goes through these calls, so none of them sees a stale slot.
#pragma once

#include <cstdint>

#include "engine/record_file.h"

namespace karto {

// Byte position of a slot of the data file.
inline int64_t SlotPosition(const RecordFile* file, int32_t recordNumber) {
  return static_cast<int64_t>(recordNumber) * file->sections[0].slotSize;
}

// Stores the record as the new last slot `recordNumber`.
bool AppendSlot(RecordFile* file, int32_t recordNumber, const void* record);
// Writes a whole slot that already exists; a held link of it is dropped.
bool WriteSlot(RecordFile* file, int32_t recordNumber, const void* record);
// Reads a whole slot as it would stand on disk with everything held written.
bool ReadSlot(RecordFile* file, int32_t recordNumber, void* record);
// Reads the free-chain link (the first 4 bytes) of a slot.
bool ReadSlotLink(RecordFile* file, int32_t recordNumber, int32_t& link);
// Sets the free-chain link of a slot; held when the slot is on disk.
bool HoldSlotLink(RecordFile* file, int32_t recordNumber, int32_t link);
// Writes everything held; on a failure what could not be written stays held.
bool WriteHeldSlots(RecordFile* file);

}  // namespace karto
