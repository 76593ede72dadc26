// The byte layout of FAT directory records and the FAT's special values, in one
// place for the reading and the writing side of FatVolume.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos.h"

namespace dos::fat {

constexpr uint32_t kRecordSize = 32;
// DOS addresses a directory's entries with 16 bits.
constexpr std::size_t kMaxDirectoryEntries = 65536;
constexpr uint16_t kEndOfChain = 0xFFF8;  // and above, FAT12 values widened
constexpr uint16_t kLastLink = 0xFFF0;    // values from here up are no cluster numbers
constexpr uint16_t kEndMark = 0xFFFF;     // what a chain's last cluster is given
constexpr uint8_t kDeleted = 0xE5;
constexpr uint8_t kStoredE5 = 0x05;  // stored in place of a leading E5h

// Offsets inside a record.
constexpr std::size_t kNameAt = 0;  // 11 bytes, blank-padded 8 + 3
constexpr std::size_t kAttributesAt = 11;
constexpr std::size_t kCreatedAt = 14;  // time, then date at 16
constexpr std::size_t kAccessedAt = 18;
constexpr std::size_t kTimeAt = 22;
constexpr std::size_t kDateAt = 24;
constexpr std::size_t kClusterAt = 26;
constexpr std::size_t kSizeAt = 28;

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
  PutLe16(p, static_cast<uint16_t>(v));
  PutLe16(p + 2, static_cast<uint16_t>(v >> 16));
}

inline bool IsLongNameRecord(uint8_t attributes) { return (attributes & 0x3F) == 0x0F; }
inline bool IsLabelRecord(const uint8_t* record) {
  return (record[kAttributesAt] & kVolumeLabel) != 0 && !IsLongNameRecord(record[kAttributesAt]);
}

}  // namespace dos::fat
