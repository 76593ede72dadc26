/*
 * Decodes the raw bytes of an old diskette record at fixed offsets into a DiskRecord, setting the
 * fields that have no old counterpart to zero or empty.
 */
#include "convert/old_disk_record.h"

#include "catalogue/record_bytes.h"

namespace karto {

namespace {
// The last offset, 107, is the final byte of the 108-byte record, so the caller must pass a whole
// record.
constexpr std::size_t kDiskName = 4, kCapacity = 16, kFreeBytes = 20, kUserFieldA = 24,
                      kUserFieldB = 50, kUserFieldC = 76, kReadDate = 102, kFileCount = 105,
                      kSourceDrive = 107;
}

DiskRecord ConvertOldDiskRecord(const uint8_t* b) {
  DiskRecord r;
  r.status = 0;
  r.diskName = GetString(b + kDiskName, kDiskNameMax);
  r.serialNumber = 0;
  r.capacity = GetInt32(b + kCapacity);
  r.freeBytes = GetInt32(b + kFreeBytes);
  r.userField4.clear();
  r.userField3 = GetString(b + kUserFieldA, kUserFieldMax);
  r.userField2 = GetString(b + kUserFieldB, kUserFieldMax);
  r.userField1 = GetString(b + kUserFieldC, kUserFieldMax);
  r.readDate = GetString(b + kReadDate, 2);
  r.fileCount = GetUInt16(b + kFileCount);
  r.sourceDrive = static_cast<char>(b[kSourceDrive]);
  return r;
}

}  // namespace karto
