// What the index operations share: the descent that records the path, and the
// stepping from a position.
#pragma once

#include <cstdint>
#include <string>

#include "engine/page_cache.h"
#include "engine/page_layout.h"
#include "engine/record_file.h"

namespace karto {

inline bool IndexInRange(const RecordFile* file, int index) {
  return index >= 1 && index <= file->indexCount;
}

// Binary search of (key, record number) from the root, recording in the index's
// path every page passed and the number of items less than the entry (or the
// item found). Sets `found`; false only on a failure (recorded in the status).
bool SearchPath(RecordFile* file, int index, int32_t& recordNumber, const uint8_t* key, bool& found,
                PageAccess access = PageAccess::kThroughFile);

// The descent every key operation starts with: resets the status, searches, and
// leaves the path at the entry found or at the largest entry less than the key.
// dbOk tells whether the entry was found; dbError stays 0 when it was not. Its
// pages are read as a lookup's.
bool Descend(RecordFile* file, int index, int32_t& recordNumber, const StoredKey& key);

// One step from the current position (which must be valid); false at the end
// (10250 / 10260) or on a failure.
bool StepForward(RecordFile* file, int index, int32_t& recordNumber, std::string& key);
bool StepBackward(RecordFile* file, int index, int32_t& recordNumber, std::string& key);

// Pushes a page onto the index's path; a path deeper than 8 or one that returns
// to a page already on it can only come from a damaged file (10150).
bool PushPath(SectionHeader& section, int32_t page, uint8_t item);

}  // namespace karto
