/*
 * Reads the two catalogue tables, diskettes and files, in index order and hands each record to a
 * visitor. Open must succeed before a walk or a lookup. The engine reports through the shared dbOk
 * and dbError, which a later engine call may overwrite, so they are checked right after a call and
 * Failed() turns the error into the text behind Failure(). Both walks over files read through the
 * one fileWindow_.
 */
#include "kartei/catalogue_reader.h"

#include <vector>

#include "catalogue/error_texts.h"
#include "catalogue/keys.h"
#include "catalogue/tables.h"
#include "engine/btree.h"
#include "engine/index_walk.h"
#include "engine/status.h"
#include "platform/cp437.h"

namespace karto {

CatalogueReader::~CatalogueReader() {
  if (files_ != nullptr) CloseRecordFile(files_);
  if (disks_ != nullptr) CloseRecordFile(disks_);
}

// Must run while dbError still holds the failed call's code; the constant false lets a caller
// report and return in one statement.
bool CatalogueReader::Failed() {
  failure_ = cp437::ToUtf8(ErrorText(dbError));
  return false;
}

bool CatalogueReader::Open(const std::string& dosName) {
  OpenTableFile(disks_, dosName, *LayoutOf(kDiskTableKind), RecordFileAccess::kRead);
  if (!dbOk) {
    // Reset so that the destructor does not close a table that failed to open.
    disks_ = nullptr;
    return Failed();
  }
  OpenTableFile(files_, dosName, *LayoutOf(kFileTableKind), RecordFileAccess::kRead);
  if (!dbOk) {
    files_ = nullptr;
    return Failed();
  }
  return true;
}

// Walks an index, taking the record of each entry from recordBytes. A visitor that
// stops the walk has kept its own reason; one that goes on leaves the engine's
// status to the walk, so that what the visitor met (the end of another index) is
// not taken for the walk's failure.
template <typename Record, typename RecordBytes>
bool CatalogueReader::WalkRecords(RecordFile* table, int index, const RecordBytes& recordBytes,
                                  Record (*fromBytes)(const uint8_t*),
                                  const std::function<bool(const Record&)>& visit) {
  bool readFailed = false, stopped = false;
  WalkIndex(table, index, [&](std::string_view, int32_t recordNumber) {
    const uint8_t* bytes = recordBytes(recordNumber);
    // The assignment inside the negation sets the flag and yields false, which ends the walk.
    if (bytes == nullptr) return !(readFailed = true);
    if (!visit(fromBytes(bytes))) return !(stopped = true);
    ResetStatus();
    return true;
  });
  if (readFailed || (!stopped && !dbOk)) return Failed();
  return true;
}

bool CatalogueReader::ForEachDisk(const DiskVisitor& visit) {
  DiskBytes bytes;
  const auto read = [&](int32_t recordNumber) -> const uint8_t* {
    ReadRecord(disks_, recordNumber, bytes.data());
    return dbOk ? bytes.data() : nullptr;
  };
  return WalkRecords<DiskRecord>(disks_, kDiskNameIndex, read, DiskFromBytes, visit);
}

bool CatalogueReader::ForEachFile(const FileVisitor& visit) {
  const auto read = [this](int32_t recordNumber) { return fileWindow_.Bytes(files_, recordNumber); };
  return WalkRecords<FileRecord>(files_, kFileDiskNameIndex, read, FileFromBytes, visit);
}

bool CatalogueReader::ForEachFileOf(const std::string& diskName, const FileVisitor& visit) {
  int32_t recordNumber = 0;
  FindExactKey(files_, kFileDiskNameIndex, recordNumber, diskName);
  // A diskette without files is success with no visit; another error is a failure.
  if (!dbOk) return dbError == kKeyNotFound || Failed();
  std::string key = diskName;
  // Entries with the same key are the files of one diskette; the first different key ends the
  // loop.
  while (key == diskName) {
    const uint8_t* bytes = fileWindow_.Bytes(files_, recordNumber);
    if (bytes == nullptr) return Failed();
    if (!visit(FileFromBytes(bytes))) return true;
    NextEntry(files_, kFileDiskNameIndex, recordNumber, key);
    if (!dbOk) return dbError == kEndOfIndex || Failed();
  }
  return true;
}

bool CatalogueReader::FindDisk(const std::string& diskName, DiskRecord& disk) {
  int32_t recordNumber = 0;
  FindExactKey(disks_, kDiskNameIndex, recordNumber, diskName);
  if (!dbOk) {
    if (dbError != kKeyNotFound) return Failed();
    // Callers tell a missing diskette from a read error by the empty text, so a message left by an
    // earlier operation must go.
    failure_.clear();
    return false;
  }
  std::vector<uint8_t> bytes(kDiskRecordLength);
  ReadRecord(disks_, recordNumber, bytes.data());
  if (!dbOk) return Failed();
  disk = DiskFromBytes(bytes.data());
  return true;
}

}  // namespace karto
