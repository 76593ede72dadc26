#include "readin/archive_buffer.h"

namespace karto {

void ArchiveBuffer::RefillAt(uint64_t position) {
  start_ = position;
  position_ = 0;
  valid_ = 0;
  uint32_t got = 0;
  const uint16_t error = source_.ReadAt(position, bytes_.data(), kSize, got);
  if (error != 0) {
    if (error_ == 0) error_ = error;
    got = 0;
  }
  valid_ = got;
  lastBlock_ = got < kSize;
  endOfFile_ = got == 0;
}

uint8_t ArchiveBuffer::NextByte() {
  if (endOfFile_) return 0;
  if (position_ >= valid_) {
    // A short block was the last one; only a full block can have a successor.
    if (lastBlock_) {
      endOfFile_ = true;
      return 0;
    }
    RefillAt(start_ + valid_);
    if (endOfFile_) return 0;
  }
  return bytes_[position_++];
}

void ArchiveBuffer::Read(uint8_t* out, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) out[i] = NextByte();
}

}  // namespace karto
