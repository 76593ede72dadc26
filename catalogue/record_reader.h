// Reading the records of a data file that is not open as a pair, one after the
// other, many per DOS read: the rebuild's copy and key phases and the count of a
// catalogue's file records after it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/dos_file.h"
#include "engine/status.h"

namespace karto {

// A piece of a record behind the last whole one is the end, like a short read.
class RecordReader {
 public:
  static constexpr uint32_t kBlockRecords = 200;

  // block holds kBlockRecords records of recordLength bytes (or more).
  RecordReader(DosFileHandle& file, int32_t recordLength, std::vector<uint8_t>& block)
      : file_(file), length_(static_cast<uint32_t>(recordLength)), block_(block) {}

  // Positions at record 1, behind the header slot.
  bool Start() { return DosReadAt(file_, length_, 0, block_.data()); }

  // The next record, or nullptr at the end (dbOk true) or after a failure.
  const uint8_t* Next() {
    if (offset_ + length_ > filled_) {
      if (ended_) return nullptr;
      filled_ = DosReadSome(file_, block_.data(), static_cast<uint32_t>(block_.size()));
      offset_ = 0;
      if (!dbOk) return nullptr;
      ended_ = filled_ < block_.size();
      if (filled_ < length_) return nullptr;
    }
    const uint8_t* record = block_.data() + offset_;
    offset_ += length_;
    return record;
  }

 private:
  DosFileHandle& file_;
  uint32_t length_;
  std::vector<uint8_t>& block_;
  uint32_t filled_ = 0, offset_ = 0;
  bool ended_ = false;
};

}  // namespace karto
