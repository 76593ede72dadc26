/*
 * Serves records from a copied run and, on a miss, reads a new run starting at the record asked
 * for.
 */
#include "engine/record_window.h"

#include <algorithm>

#include "engine/status.h"

namespace karto {

const uint8_t* RecordWindow::Bytes(RecordFile* file, int32_t recordNumber) {
  const auto length = static_cast<std::size_t>(RecordLength(file));
  if (file != file_ || recordNumber < first_ || recordNumber >= first_ + count_) {
    file_ = file;
    first_ = recordNumber;
    // Stays 0 until the read succeeds, so a failure leaves an empty window.
    count_ = 0;
    if (recordNumber < 1 || recordNumber > RecordSlots(file)) {
      Fail(kShortRead);
      return nullptr;
    }
    // With 300 slots, record 200 gives min(256, 101) = 101.
    const int32_t count = std::min(kRunRecords, RecordSlots(file) - recordNumber + 1);
    bytes_.resize(static_cast<std::size_t>(count) * length);
    ReadRecords(file, first_, count, bytes_.data());
    if (!dbOk) return nullptr;
    count_ = count;
  }
  return bytes_.data() + static_cast<std::size_t>(recordNumber - first_) * length;
}

}  // namespace karto
