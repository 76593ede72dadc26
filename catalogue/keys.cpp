/*
 * Turns catalogue records into index keys whose byte order gives the wanted sort order. Permanent
 * indexes are chosen by index number and working indexes by sort criterion, and a number without a
 * case yields an empty key. The variants on raw bytes decode the record first and then call the
 * same builders, so the key rules live in one place.
 */
#include "catalogue/keys.h"

#include "catalogue/key_text.h"
#include "platform/cp437.h"

namespace karto {

namespace {

// Never shortens: text already at or over the width comes back unchanged.
std::string PadRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

std::string DiskKey(const DiskRecord& record, int index) {
  return index == kDiskNameIndex ? record.diskName : std::string();
}

std::string FileKey(const FileRecord& record, int index) {
  if (index == kFileDiskNameIndex) return record.diskName;
  if (index == kFileNameIndex) return FileNameKey(record);
  return {};
}

std::string LabelKey(const LabelRecord& record, int index) {
  return index == kLabelNameIndex ? record.labelName : std::string();
}

std::string FileNameKey(const FileRecord& record) {
  return record.extension.empty() ? record.fileName : record.fileName + "." + record.extension;
}

std::string DiskSortKey(const DiskRecord& record, int criterion) {
  switch (criterion) {
    case kDiskByUserField4:
    case kDiskByUserField3:
    case kDiskByUserField2:
    case kDiskByUserField1: {
      // Criterion 1 is slot 4, criterion 4 is slot 1. The fixed width of the field part
      // keeps "ABC" before "ABCD" whatever the diskette names are.
      const std::string& field = record.UserField(5 - criterion);
      // Names sharing their first four characters, such as "DISK1" and "DISK2", get equal keys
      // when the field matches.
      return cp437::UpperCase(PadRight(field, kUserFieldMax) + record.diskName.substr(0, 4));
    }
    case kDiskByCapacity:
      // The number stays outside UpperCase: capacity 97 ends in byte 0x61, an "a", which would
      // become 0x41 and sort as 65.
      return OrderedNumberKey(record.capacity) + cp437::UpperCase(record.diskName);
    case kDiskByReadDate: {
      std::string date = record.readDate.substr(0, 2);
      // A shorter date is filled with zero bytes, so the name always starts at the third byte.
      date.resize(2, '\0');
      return date + cp437::UpperCase(record.diskName);
    }
    case kDiskBySourceDrive:
      return cp437::UpperCase(std::string(1, record.sourceDrive) + record.diskName);
    default:
      return {};
  }
}

std::string FileSortKey(const FileRecord& record, int criterion) {
  return FileSortKey(FileSortFields{record.fileName, record.extension, record.archiveName, record.size,
                                    record.timeStamp},
                     criterion);
}

std::string FileSortKey(const FileSortFields& fields, int criterion) {
  switch (criterion) {
    case kFileByExtension:
      // Without padding, "C" + "ZEBRA" would sort after "CPP" + "ABC", splitting up the
      // extensions.
      return PadRight(std::string(fields.extension), kExtensionMax) + PadRight(std::string(fields.fileName), kFileNameMax);
    case kFileBySize:
      return OrderedNumberKey(fields.size);
    case kFileByDate:
      return OrderedUnsignedKey(static_cast<uint32_t>(fields.timeStamp));
    case kFileByArchive:
      // A record with an empty archive name gets no entry in this order.
      return std::string(fields.archiveName);
    default:
      return {};
  }
}

std::string DiskKeyOfBytes(const uint8_t* bytes, int index) {
  return DiskKey(DiskFromBytes(bytes), index);
}

std::string FileKeyOfBytes(const uint8_t* bytes, int index) {
  return FileKey(FileKeyFieldsFromBytes(bytes), index);
}

std::string DiskSortKeyOfBytes(const uint8_t* bytes, int criterion) {
  return DiskSortKey(DiskFromBytes(bytes), criterion);
}

std::string FileSortKeyOfBytes(const uint8_t* bytes, int criterion) {
  return FileSortKey(FileSortFieldsOfBytes(bytes), criterion);
}

std::string LabelKeyOfBytes(const uint8_t* bytes, int index) {
  return LabelKey(LabelFromBytes(bytes), index);
}

}  // namespace karto
