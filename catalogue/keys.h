// The indexes of the three catalogue tables and how each key is built from a record.
//
// An empty key means that the record has no entry in that index. Every key fits the
// key length of its index (12, 13 or 30 characters).
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/records.h"

namespace karto {

// Index numbers inside each table's index file.
inline constexpr int kDiskNameIndex = 1;
inline constexpr int kDiskSortIndex = 2;  // working index
inline constexpr int kFileDiskNameIndex = 1;
inline constexpr int kFileNameIndex = 2;
inline constexpr int kFileSelectIndex = 3;  // working index
inline constexpr int kLabelNameIndex = 1;
inline constexpr int kLabelMarkIndex = 2;

// Sort orders of the working indexes, numbered as the sort menus number them.
enum DiskSortCriterion : int {
  kDiskByName = 0,  // uses DiskNameIndex, no working-index entries
  kDiskByUserField4 = 1,
  kDiskByUserField3 = 2,
  kDiskByUserField2 = 3,
  kDiskByUserField1 = 4,
  kDiskByCapacity = 5,
  kDiskByReadDate = 6,
  kDiskBySourceDrive = 7,
};
enum FileSortCriterion : int {
  kFileByExtension = 1,
  kFileBySize = 2,
  kFileByDate = 3,
  kFileByArchive = 4,
};

// Keys of the permanent indexes (the rebuild restores exactly these).
std::string DiskKey(const DiskRecord& record, int index);
std::string FileKey(const FileRecord& record, int index);
std::string LabelKey(const LabelRecord& record, int index);

// "NAME.EXT", or "NAME" alone when the extension is empty.
std::string FileNameKey(const FileRecord& record);

// Keys of the working indexes for a sort criterion; empty when the record has no
// entry in that order.
std::string DiskSortKey(const DiskRecord& record, int criterion);
std::string FileSortKey(const FileRecord& record, int criterion);
std::string FileSortKey(const FileSortFields& fields, int criterion);

// The same key builders on a record in its byte form, as the rebuild hands it over.
std::string DiskKeyOfBytes(const uint8_t* bytes, int index);
std::string FileKeyOfBytes(const uint8_t* bytes, int index);
std::string LabelKeyOfBytes(const uint8_t* bytes, int index);
// And those of the working indexes, as a sort's scan of the data file hands it over.
std::string DiskSortKeyOfBytes(const uint8_t* bytes, int criterion);
std::string FileSortKeyOfBytes(const uint8_t* bytes, int criterion);

}  // namespace karto
