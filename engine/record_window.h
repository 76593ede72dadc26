// Records read with their neighbours, for walks that take records in the order an
// index gives them: the records of one diskette were mostly stored one after the
// other, so one read of a run serves many of them. The window holds copies, so it
// serves only a walk during which the pair does not change.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/record_file.h"

namespace karto {

class RecordWindow {
 public:
  // Records read at a time (fewer at the end of the data file).
  static constexpr int32_t kRunRecords = 256;

  // The bytes of a record of file (record length long), read with the records after
  // it when the window does not hold it. nullptr on a failure (dbError; kShortRead
  // for a number outside the data file's slots, as an index that is damaged gives).
  // The bytes stay valid until the next call.
  const uint8_t* Bytes(RecordFile* file, int32_t recordNumber);

 private:
  RecordFile* file_ = nullptr;
  std::vector<uint8_t> bytes_;  // records from first_ on
  int32_t first_ = 0;
  int32_t count_ = 0;
};

}  // namespace karto
