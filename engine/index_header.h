// The 26-byte header of one index, stored at the index's place in frame 0.
#pragma once

#include "engine/record_file.h"

namespace karto {

bool WriteIndexHeader(RecordFile* file, int index);
// Writes every index header that changed since it was last written.
bool WriteChangedIndexHeaders(RecordFile* file);
// Reads the headers of all indexes of an opened pair with one read of the index
// file (fileSize bytes long) into their sections, with each index's place in the
// frame, the frame's size and the pages counted (keyLength from the page size). A
// header no sound index can have fails with 10120 (page size) or 10010 (counts), a
// file too short for the headers with 10010.
bool ReadIndexHeaders(RecordFile* file, uint32_t fileSize);

}  // namespace karto
