// The three catalogue record types and their byte layouts in the data files.
//
// Records travel between memory and disk only through ToBytes / *FromBytes, which
// place every field at its fixed offset in little-endian order. The layouts are shared
// with WANDLER and with every catalogue written so far; an offset may never move.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace karto {

inline constexpr std::size_t kDiskRecordLength = 138;
inline constexpr std::size_t kFileRecordLength = 179;
inline constexpr std::size_t kLabelRecordLength = 858;

inline constexpr std::size_t kDiskNameMax = 11;
inline constexpr std::size_t kUserFieldMax = 25;
inline constexpr std::size_t kFileNameMax = 8;
inline constexpr std::size_t kExtensionMax = 3;
inline constexpr std::size_t kDirectoryMax = 67;
inline constexpr std::size_t kDescriptionMax = 60;
inline constexpr std::size_t kArchiveNameMax = 12;
inline constexpr std::size_t kLabelNameMax = 11;
inline constexpr std::size_t kLabelLineMax = 69;
inline constexpr std::size_t kLabelLineCount = 12;

using DiskBytes = std::array<uint8_t, kDiskRecordLength>;
using FileBytes = std::array<uint8_t, kFileRecordLength>;
using LabelBytes = std::array<uint8_t, kLabelRecordLength>;

// One catalogued diskette. The user fields are stored in reverse slot order
// (userField4 first), which is why they are named by slot, not by position.
struct DiskRecord {
  int32_t status = 0;  // 0 while in use; the engine's free-chain link otherwise
  std::string diskName;
  int32_t serialNumber = 0;
  int32_t capacity = 0;
  int32_t freeBytes = 0;
  std::string userField4;
  std::string userField3;
  std::string userField2;
  std::string userField1;
  std::string readDate;  // two bytes: the DayNumber of the read-in, high byte first
  uint16_t fileCount = 0;
  char sourceDrive = 0;  // 'A', 'B', ...

  // User field of configuration slot 1..4 (slot 1 = userField1).
  std::string& UserField(int slot);
  const std::string& UserField(int slot) const;
};

// One file or archive member found on a diskette.
struct FileRecord {
  int32_t status = 0;
  std::string diskName;
  std::string fileName;   // without extension
  std::string extension;  // without the dot
  std::string directory;  // path on the diskette, no drive
  int32_t size = 0;
  int32_t timeStamp = 0;  // DOS packed date (high word) and time (low word)
  std::string description;
  std::string archiveName;  // NAME.EXT of the containing archive, empty otherwise
};

// One diskette label as the label editor shows it.
struct LabelRecord {
  int32_t status = 0;
  std::string labelName;
  std::array<std::string, kLabelLineCount> labelLines;
  uint8_t lineSpacing = 1;  // 1 = 8 lines per inch, else 6
  uint8_t pitch = 1;        // 1 PICA, 2 ELITE, else ENG
};

DiskBytes ToBytes(const DiskRecord& record);
FileBytes ToBytes(const FileRecord& record);
LabelBytes ToBytes(const LabelRecord& record);

// Each reads exactly the record length of its type from bytes.
DiskRecord DiskFromBytes(const uint8_t* bytes);
FileRecord FileFromBytes(const uint8_t* bytes);
LabelRecord LabelFromBytes(const uint8_t* bytes);
// Only the fields the permanent file keys are made of: status, diskName, fileName
// and extension (the rebuild reads them for every record and index).
FileRecord FileKeyFieldsFromBytes(const uint8_t* bytes);
// The fields the working orders of files are made of, read in place (a sort reads
// them for every record); the texts point into bytes.
struct FileSortFields {
  std::string_view fileName, extension, archiveName;
  int32_t size = 0;
  int32_t timeStamp = 0;
};
FileSortFields FileSortFieldsOfBytes(const uint8_t* bytes);

// The status field of any record in its byte form; a direct scan of a data file
// takes only records where this is 0.
int32_t RecordStatus(const uint8_t* bytes);

void ClearDiskRecord(DiskRecord& record);
void ClearFileRecord(FileRecord& record);
void NewLabelRecord(LabelRecord& record);

}  // namespace karto
