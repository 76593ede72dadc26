// Walking a whole index in key order a page at a time, for scans that look at
// every entry (the file search). Each page is read once and copied, so the visitor
// may change other indexes of the pair on the way; the index walked must stay
// unchanged until the walk ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/record_file.h"

namespace karto {

// Returns false to end the walk early.
using IndexEntryVisitor = std::function<bool(std::string_view key, int32_t recordNumber)>;

// Calls visit for every entry of the index in key order. dbOk / dbError give the
// outcome; an empty index or an early end is success. The index's sequential
// position is left as it was.
void WalkIndex(RecordFile* file, int index, const IndexEntryVisitor& visit);

}  // namespace karto
