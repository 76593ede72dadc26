// The 26-byte header of one index, stored at the index's place in frame 0.
#pragma once

#include "engine/record_file.h"

namespace karto {

bool WriteIndexHeader(RecordFile* file, int index);
// Writes every index header that changed since it was last written.
bool WriteChangedIndexHeaders(RecordFile* file);
// Reads index k's header into its section (keyLength from the page size); a header
// no sound index can have fails with 10120 (page size) or 10010 (counts).
bool ReadIndexHeader(RecordFile* file, int index);

}  // namespace karto
