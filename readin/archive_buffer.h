// The 512-byte read buffer of the scanners: bytes are taken one after the other, a
// refill reads the next block, and skipping seeks relative to where the buffer's
// first byte lies in the file.
#pragma once

#include <array>
#include <cstdint>

#include "readin/byte_source.h"

namespace karto {

class ArchiveBuffer {
 public:
  static constexpr uint32_t kSize = 512;

  explicit ArchiveBuffer(ByteSource& source) : source_(source) {}

  // Reads the block at position; sets endOfFile when nothing is left there and
  // lastBlock when the block is short.
  void RefillAt(uint64_t position);
  // The next byte, refilling as needed; 0 once the end of the file is reached.
  uint8_t NextByte();
  void Read(uint8_t* out, uint32_t count);
  // Passes over count bytes after the next unread one.
  void Skip(uint64_t count) { RefillAt(start_ + position_ + count); }

  bool endOfFile() const { return endOfFile_; }
  bool lastBlock() const { return lastBlock_; }
  uint16_t error() const { return error_; }  // first read error, 0 if none
  // The fresh block after RefillAt, for the scanners that read whole headers.
  const uint8_t* data() const { return bytes_.data(); }
  uint32_t valid() const { return valid_; }
  // File position of the byte NextByte gives next.
  uint64_t NextPosition() const { return start_ + position_; }

 private:
  ByteSource& source_;
  std::array<uint8_t, kSize> bytes_{};
  uint64_t start_ = 0;     // file position of bytes_[0]
  uint32_t position_ = 0;  // next unread byte, 0-based
  uint32_t valid_ = 0;
  bool endOfFile_ = false;
  bool lastBlock_ = false;
  uint16_t error_ = 0;
};

// Little-endian fields of a header.
inline uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t DoubleWord(const uint8_t* p) {
  return static_cast<uint32_t>(Word(p)) | (static_cast<uint32_t>(Word(p + 2)) << 16);
}
inline uint32_t TimeAndDate(uint16_t time, uint16_t date) {
  return static_cast<uint32_t>(time) | (static_cast<uint32_t>(date) << 16);
}

}  // namespace karto
