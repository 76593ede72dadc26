// The diskette record of the previous catalogue layout, which WANDLER reads.
//
// It lacks the serial number and the fourth user field; its three user fields
// become userField3, userField2 and userField1 of the current layout. The file
// records of both layouts are identical byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/records.h"

namespace karto {

inline constexpr std::size_t kOldDiskRecordLength = 108;
inline constexpr int kOldDiskIndexCount = 1;
inline constexpr int kOldFileIndexCount = 4;

// The current DiskRecord for an old record of kOldDiskRecordLength bytes.
DiskRecord ConvertOldDiskRecord(const uint8_t* oldBytes);

// The byte form of an old record, for building old catalogues in tests and tools.
struct OldDiskFields {
  std::string diskName;
  int32_t capacity = 0;
  int32_t freeBytes = 0;
  std::string userFieldA, userFieldB, userFieldC;
  std::string readDate;
  uint16_t fileCount = 0;
  char sourceDrive = 0;
};
std::array<uint8_t, kOldDiskRecordLength> OldDiskBytes(const OldDiskFields& fields);

}  // namespace karto
