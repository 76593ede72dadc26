// The record operations of the catalogue: each keeps the permanent indexes in step
// with the data, selects its table, reports every engine failure with ReportFailure
// (unless said otherwise) and returns true on success.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/records.h"

namespace karto {

// Inserts the record and its DiskNameIndex key; a key that cannot be inserted (a
// name already present) is shown and the record freed again.
bool AddDiskRecord(const DiskRecord& record, int32_t& recordNumber);

// Inserts the record and its keys of indexes 1..3. A failed key insertion shows
// nothing: the keys inserted so far are deleted, the record is freed and false
// returned with the failure's code in dbError. When that undo itself fails the
// catalogue cannot be repaired: the error is shown and the program ends with exit
// code 1 (the engine's exit handler still closes the files).
bool AddFileRecord(const FileRecord& record, int32_t& recordNumber);

// Removes the record's keys (a failure puts the removed ones back), then frees it.
bool DeleteFileRecord(const FileRecord& record, int32_t recordNumber);
bool DeleteDiskRecord(std::string_view diskName, int32_t recordNumber);

// Rewrites the file count of the diskette record in place; shows nothing (the
// code stays in dbError).
bool WriteDiskFileCount(int32_t diskNumber, uint16_t fileCount);
// Rewrites the whole diskette record in place, its name (the key) unchanged; shows
// nothing.
bool WriteDiskRecord(int32_t diskNumber, const DiskRecord& disk);

// Rewrites both records in place; the file record only after the diskette record
// was written. For fields outside the keys only (user fields, description).
bool WriteDiskAndFile(int32_t diskNumber, const DiskRecord& disk, int32_t fileNumber,
                      const FileRecord& file);

// One step of an index of FileTable: forward or backward, by entry or (wholeGroup)
// past every entry equal to key. Reads the file record; when its diskette differs
// from currentDiskName, diskChanged is set, currentDiskName follows and the
// diskette's record is read too. key takes the key of the new entry.
bool StepFileEntry(int index, bool forward, bool wholeGroup, std::string& key,
                   int32_t& fileNumber, FileRecord& file, int32_t& diskNumber, DiskRecord& disk,
                   bool& diskChanged);

// Next or previous entry of an index of DiskTable; reads the record and sets
// currentDiskName.
bool StepDiskEntry(int index, bool forward, std::string& key, int32_t& diskNumber,
                   DiskRecord& disk);

// Record numbers of the first and the last entry of an index of FileTable (key
// takes the first entry's key).
bool FileIndexBounds(int index, std::string& key, int32_t& firstNumber, int32_t& lastNumber);

// Reads a record of an open table in its structured form. Shows nothing: a failed
// read returns false with its code in dbError, and the view that asked shows it
// (the steps below, which read through these, report it themselves).
bool ReadDiskRecord(int32_t recordNumber, DiskRecord& record);
bool ReadFileRecord(int32_t recordNumber, FileRecord& record);

}  // namespace karto
