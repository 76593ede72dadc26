/*
 * Converts the three record types between structures and the fixed byte images kept in the data
 * files. Each ToBytes has a reading counterpart that uses the same offset table, so a change to
 * one side must be made to the other. A 32-bit integer takes four bytes and a text its maximum
 * length plus one for the length byte. The remaining functions read a part of a record or reset a
 * structure.
 */
#include "catalogue/records.h"

#include "catalogue/record_bytes.h"

namespace karto {

namespace {

// Field offsets of the three layouts.
namespace disk {
// Each offset is the previous one plus that field's size: kDiskName at 4 takes 1 + 11 bytes, so
// kSerialNumber is at 16. The last field, one byte at 137, ends the record at kDiskRecordLength,
// 138.
constexpr std::size_t kStatus = 0, kDiskName = 4, kSerialNumber = 16, kCapacity = 20,
                      kFreeBytes = 24, kUserField4 = 28, kUserField3 = 54, kUserField2 = 80,
                      kUserField1 = 106, kReadDate = 132, kFileCount = 135, kSourceDrive = 137;
}
namespace file {
// The last field, kArchiveName at 166, takes 1 + 12 bytes and ends the record at
// kFileRecordLength, 179.
constexpr std::size_t kStatus = 0, kDiskName = 4, kFileName = 16, kExtension = 25,
                      kDirectory = 29, kSize = 97, kTimeStamp = 101, kDescription = 105,
                      kArchiveName = 166;
}
namespace label {
// The 12 lines take 70 bytes each, 840 in all, which puts kLineSpacing at 16 + 840 = 856.
constexpr std::size_t kStatus = 0, kLabelName = 4, kLines = 16, kLineSpacing = 856, kPitch = 857;
}
constexpr std::size_t kReadDateLength = 2;

}  // namespace

// A slot outside 1..4 is not refused: it gives userField4, like slot 4.
std::string& DiskRecord::UserField(int slot) {
  switch (slot) {
    case 1: return userField1;
    case 2: return userField2;
    case 3: return userField3;
    default: return userField4;
  }
}

// Shares the switch of the other overload; the cast changes nothing, since the field is handed out
// as const again.
const std::string& DiskRecord::UserField(int slot) const {
  return const_cast<DiskRecord*>(this)->UserField(slot);
}

DiskBytes ToBytes(const DiskRecord& r) {
  DiskBytes b{};
  PutInt32(&b[disk::kStatus], r.status);
  PutString(&b[disk::kDiskName], kDiskNameMax, r.diskName);
  PutInt32(&b[disk::kSerialNumber], r.serialNumber);
  PutInt32(&b[disk::kCapacity], r.capacity);
  PutInt32(&b[disk::kFreeBytes], r.freeBytes);
  PutString(&b[disk::kUserField4], kUserFieldMax, r.userField4);
  PutString(&b[disk::kUserField3], kUserFieldMax, r.userField3);
  PutString(&b[disk::kUserField2], kUserFieldMax, r.userField2);
  PutString(&b[disk::kUserField1], kUserFieldMax, r.userField1);
  // The date is two raw bytes but is stored like a text, with a length byte in front, so it takes
  // three bytes.
  PutString(&b[disk::kReadDate], kReadDateLength, r.readDate);
  PutUInt16(&b[disk::kFileCount], r.fileCount);
  b[disk::kSourceDrive] = static_cast<uint8_t>(r.sourceDrive);
  return b;
}

DiskRecord DiskFromBytes(const uint8_t* b) {
  DiskRecord r;
  r.status = GetInt32(b + disk::kStatus);
  r.diskName = GetString(b + disk::kDiskName, kDiskNameMax);
  r.serialNumber = GetInt32(b + disk::kSerialNumber);
  r.capacity = GetInt32(b + disk::kCapacity);
  r.freeBytes = GetInt32(b + disk::kFreeBytes);
  r.userField4 = GetString(b + disk::kUserField4, kUserFieldMax);
  r.userField3 = GetString(b + disk::kUserField3, kUserFieldMax);
  r.userField2 = GetString(b + disk::kUserField2, kUserFieldMax);
  r.userField1 = GetString(b + disk::kUserField1, kUserFieldMax);
  r.readDate = GetString(b + disk::kReadDate, kReadDateLength);
  r.fileCount = GetUInt16(b + disk::kFileCount);
  r.sourceDrive = static_cast<char>(b[disk::kSourceDrive]);
  return r;
}

FileBytes ToBytes(const FileRecord& r) {
  FileBytes b{};
  PutInt32(&b[file::kStatus], r.status);
  PutString(&b[file::kDiskName], kDiskNameMax, r.diskName);
  PutString(&b[file::kFileName], kFileNameMax, r.fileName);
  PutString(&b[file::kExtension], kExtensionMax, r.extension);
  PutString(&b[file::kDirectory], kDirectoryMax, r.directory);
  PutInt32(&b[file::kSize], r.size);
  PutInt32(&b[file::kTimeStamp], r.timeStamp);
  PutString(&b[file::kDescription], kDescriptionMax, r.description);
  PutString(&b[file::kArchiveName], kArchiveNameMax, r.archiveName);
  return b;
}

// The fields not read keep their defaults, so the result must not go back through ToBytes into the
// data file: directory, size, time stamp, description and archive name would be lost.
FileRecord FileKeyFieldsFromBytes(const uint8_t* b) {
  FileRecord r;
  r.status = GetInt32(b + file::kStatus);
  r.diskName = GetString(b + file::kDiskName, kDiskNameMax);
  r.fileName = GetString(b + file::kFileName, kFileNameMax);
  r.extension = GetString(b + file::kExtension, kExtensionMax);
  return r;
}

// The views hold as long as the bytes at b stay unchanged. For a record from RecordReader that
// ends when the reader refills its block; copy a text that is needed longer.
FileSortFields FileSortFieldsOfBytes(const uint8_t* b) {
  return {GetStringView(b + file::kFileName, kFileNameMax), GetStringView(b + file::kExtension, kExtensionMax),
          GetStringView(b + file::kArchiveName, kArchiveNameMax), GetInt32(b + file::kSize),
          GetInt32(b + file::kTimeStamp)};
}

FileRecord FileFromBytes(const uint8_t* b) {
  FileRecord r = FileKeyFieldsFromBytes(b);
  r.directory = GetString(b + file::kDirectory, kDirectoryMax);
  r.size = GetInt32(b + file::kSize);
  r.timeStamp = GetInt32(b + file::kTimeStamp);
  r.description = GetString(b + file::kDescription, kDescriptionMax);
  r.archiveName = GetString(b + file::kArchiveName, kArchiveNameMax);
  return r;
}

LabelBytes ToBytes(const LabelRecord& r) {
  LabelBytes b{};
  PutInt32(&b[label::kStatus], r.status);
  PutString(&b[label::kLabelName], kLabelNameMax, r.labelName);
  // Line i starts at 16 + i * 70: the second line at 86, the last at 786, ending just before
  // kLineSpacing.
  for (std::size_t i = 0; i < kLabelLineCount; ++i)
    PutString(&b[label::kLines + i * (kLabelLineMax + 1)], kLabelLineMax, r.labelLines[i]);
  b[label::kLineSpacing] = r.lineSpacing;
  b[label::kPitch] = r.pitch;
  return b;
}

LabelRecord LabelFromBytes(const uint8_t* b) {
  LabelRecord r;
  r.status = GetInt32(b + label::kStatus);
  r.labelName = GetString(b + label::kLabelName, kLabelNameMax);
  for (std::size_t i = 0; i < kLabelLineCount; ++i)
    r.labelLines[i] = GetString(b + label::kLines + i * (kLabelLineMax + 1), kLabelLineMax);
  r.lineSpacing = b[label::kLineSpacing];
  r.pitch = b[label::kPitch];
  return r;
}

// Works for all three types because each layout has its status at offset 0.
int32_t RecordStatus(const uint8_t* bytes) { return GetInt32(bytes); }

// Clears the status and the user fields and leaves the rest, such as the name, capacity and file
// count, as it was; ClearFileRecord, in contrast, resets every field.
void ClearDiskRecord(DiskRecord& record) {
  record.status = 0;
  record.userField1.clear();
  record.userField2.clear();
  record.userField3.clear();
  record.userField4.clear();
}

void ClearFileRecord(FileRecord& record) { record = FileRecord{}; }

void NewLabelRecord(LabelRecord& record) {
  record.status = 0;
  record.labelName = "UNBENANNT";
  // Lines are filled with blanks to their full width of 69, not left empty as in a default
  // LabelRecord.
  for (auto& line : record.labelLines) line.assign(kLabelLineMax, ' ');
  record.lineSpacing = 1;
  record.pitch = 1;
}

}  // namespace karto
