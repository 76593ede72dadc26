// The diskette record of the previous catalogue layout, which WANDLER reads.
//
// It lacks the serial number and the fourth user field; its three user fields
// become userField3, userField2 and userField1 of the current layout. The file
// records of both layouts are identical byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalogue/records.h"

namespace karto {

inline constexpr std::size_t kOldDiskRecordLength = 108;
inline constexpr int kOldDiskIndexCount = 1;
inline constexpr int kOldFileIndexCount = 4;

// The current DiskRecord for an old record of kOldDiskRecordLength bytes.
DiskRecord ConvertOldDiskRecord(const uint8_t* oldBytes);

}  // namespace karto
