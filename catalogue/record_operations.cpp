/*
 * Changes and walks the diskette and file records of the open catalogue and keeps the index
 * entries matched to them. An insertion writes the record first, because its keys carry the record
 * number; a deletion takes the keys out first and frees the record last. dbOk and dbError carry
 * the result of the engine calls, so a failure's code is saved before clean-up calls and put back
 * afterwards. The steps through an index share currentDiskName, which tells whether the diskette
 * record the caller holds still fits.
 */
#include "catalogue/record_operations.h"

#include "catalogue/catalogue_state.h"
#include "catalogue/error_texts.h"
#include "catalogue/keys.h"
#include "engine/btree.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/program_end.h"

namespace karto {

namespace {

// The undo loops take the first entries of this array, as many as were done, so adding, deleting
// and undoing must all run in this one order.
constexpr int kFileIndexes[] = {kFileDiskNameIndex, kFileNameIndex, kFileSelectIndex};

// Returns false in every case, so that a caller can end with "dbOk || ShowFailure()".
bool ShowFailure() {
  ReportFailure(dbError);
  return false;
}

// Leaves a failure in the status as it was before clean-up steps changed it.
void RestoreFailure(uint16_t code) {
  dbOk = false;
  dbError = code;
}

}  // namespace

bool AddDiskRecord(const DiskRecord& record, int32_t& recordNumber) {
  const DiskBytes bytes = ToBytes(record);
  InsertRecord(Catalogue().DiskTable, recordNumber, bytes.data());
  if (!dbOk) return ShowFailure();
  InsertKey(Catalogue().DiskTable, kDiskNameIndex, recordNumber, DiskKey(record, kDiskNameIndex));
  if (dbOk) return true;
  // Kept because FreeRecord reports through the same status; the caller then gets the key's
  // failure and not the outcome of the clean-up.
  const uint16_t code = dbError;
  ReportFailure(code);
  FreeRecord(Catalogue().DiskTable, recordNumber);
  RestoreFailure(code);
  return false;
}

bool AddFileRecord(const FileRecord& record, int32_t& recordNumber) {
  const FileBytes bytes = ToBytes(record);
  InsertRecord(Catalogue().FileTable, recordNumber, bytes.data());
  if (!dbOk) return false;
  int inserted = 0;
  // An empty key makes no entry but still counts as inserted, so the count stays a position in
  // kFileIndexes. If kFileSelectIndex, the third, refuses its key, inserted is 2 and the keys of
  // the first two indexes are taken out again.
  for (int index : kFileIndexes) {
    const std::string key = FileKey(record, index);
    if (!key.empty()) InsertKey(Catalogue().FileTable, index, recordNumber, key);
    if (!dbOk) break;
    ++inserted;
  }
  if (dbOk) return true;

  const uint16_t code = dbError;
  for (int i = 0; i < inserted; ++i) {
    const std::string key = FileKey(record, kFileIndexes[i]);
    if (key.empty()) continue;
    DeleteKey(Catalogue().FileTable, kFileIndexes[i], recordNumber, key);
    if (!dbOk) {
      // The record has keys that can no longer be taken back: going on would leave
      // the indexes out of step with the data.
      ReportFailure(dbError);
      screen::EndProgram(1);
    }
  }
  FreeRecord(Catalogue().FileTable, recordNumber);
  RestoreFailure(code);
  return false;
}

// The keys are rebuilt from record, so it must hold the values the stored record was indexed with.
// Freeing comes last, so that no index entry is left pointing at a freed record.
bool DeleteFileRecord(const FileRecord& record, int32_t recordNumber) {
  int deleted = 0;
  for (int index : kFileIndexes) {
    const std::string key = FileKey(record, index);
    if (!key.empty()) DeleteKey(Catalogue().FileTable, index, recordNumber, key);
    if (!dbOk) break;
    ++deleted;
  }
  if (!dbOk) {
    const uint16_t code = dbError;
    ReportFailure(code);
    for (int i = 0; i < deleted; ++i) {
      const std::string key = FileKey(record, kFileIndexes[i]);
      if (!key.empty()) InsertKey(Catalogue().FileTable, kFileIndexes[i], recordNumber, key);
    }
    RestoreFailure(code);
    return false;
  }
  FreeRecord(Catalogue().FileTable, recordNumber);
  return dbOk || ShowFailure();
}

bool DeleteDiskRecord(std::string_view diskName, int32_t recordNumber) {
  DeleteKey(Catalogue().DiskTable, kDiskNameIndex, recordNumber, diskName);
  if (!dbOk) return ShowFailure();
  FreeRecord(Catalogue().DiskTable, recordNumber);
  return dbOk || ShowFailure();
}

// Reads the record first because WriteDiskRecord replaces all of its bytes, not just the count.
bool WriteDiskFileCount(int32_t diskNumber, uint16_t fileCount) {
  DiskRecord disk;
  if (!ReadDiskRecord(diskNumber, disk)) return false;
  disk.fileCount = fileCount;
  return WriteDiskRecord(diskNumber, disk);
}

bool WriteDiskRecord(int32_t diskNumber, const DiskRecord& disk) {
  const DiskBytes bytes = ToBytes(disk);
  WriteRecord(Catalogue().DiskTable, diskNumber, bytes.data());
  return dbOk;
}

bool WriteDiskAndFile(int32_t diskNumber, const DiskRecord& disk, int32_t fileNumber,
                      const FileRecord& file) {
  const DiskBytes diskBytes = ToBytes(disk);
  WriteRecord(Catalogue().DiskTable, diskNumber, diskBytes.data());
  if (!dbOk) return ShowFailure();
  const FileBytes fileBytes = ToBytes(file);
  WriteRecord(Catalogue().FileTable, fileNumber, fileBytes.data());
  return dbOk || ShowFailure();
}

bool ReadDiskRecord(int32_t recordNumber, DiskRecord& record) {
  DiskBytes bytes{};
  ReadRecord(Catalogue().DiskTable, recordNumber, bytes.data());
  if (!dbOk) return false;
  // Assigned after a successful read, so a failed one leaves the caller's record as it was.
  record = DiskFromBytes(bytes.data());
  return true;
}

bool ReadFileRecord(int32_t recordNumber, FileRecord& record) {
  FileBytes bytes{};
  ReadRecord(Catalogue().FileTable, recordNumber, bytes.data());
  if (!dbOk) return false;
  record = FileFromBytes(bytes.data());
  return true;
}

// While the diskette stays the same, diskNumber and disk are not written, so the caller must pass
// in the variables an earlier step filled. A walk through the files of one diskette thus costs one
// record read per step.
bool StepFileEntry(int index, bool forward, bool wholeGroup, std::string& key,
                   int32_t& fileNumber, FileRecord& file, int32_t& diskNumber, DiskRecord& disk,
                   bool& diskChanged) {
  diskChanged = false;
  if (forward && wholeGroup)
    FindKeyAfter(Catalogue().FileTable, index, fileNumber, key);
  else if (forward)
    NextEntry(Catalogue().FileTable, index, fileNumber, key);
  else if (wholeGroup)
    FindKeyBelow(Catalogue().FileTable, index, fileNumber, key);
  else
    PreviousEntry(Catalogue().FileTable, index, fileNumber, key);
  if (!dbOk || !ReadFileRecord(fileNumber, file)) return ShowFailure();
  if (file.diskName == Catalogue().currentDiskName) return true;

  diskChanged = true;
  Catalogue().currentDiskName = file.diskName;
  FindExactKey(Catalogue().DiskTable, kDiskNameIndex, diskNumber, file.diskName);
  if (!dbOk || !ReadDiskRecord(diskNumber, disk)) return ShowFailure();
  return true;
}

bool StepDiskEntry(int index, bool forward, std::string& key, int32_t& diskNumber,
                   DiskRecord& disk) {
  if (forward)
    NextEntry(Catalogue().DiskTable, index, diskNumber, key);
  else
    PreviousEntry(Catalogue().DiskTable, index, diskNumber, key);
  if (!dbOk || !ReadDiskRecord(diskNumber, disk)) return ShowFailure();
  Catalogue().currentDiskName = disk.diskName;
  return true;
}

bool FileIndexBounds(int index, std::string& key, int32_t& firstNumber, int32_t& lastNumber) {
  RewindIndex(Catalogue().FileTable, index);
  // After a rewind, PreviousEntry gives the last entry and NextEntry the first, hence the second
  // rewind in between. The last entry is fetched first so that key ends up with the first entry's
  // key.
  if (dbOk) PreviousEntry(Catalogue().FileTable, index, lastNumber, key);
  if (dbOk) RewindIndex(Catalogue().FileTable, index);
  if (dbOk) NextEntry(Catalogue().FileTable, index, firstNumber, key);
  return dbOk || ShowFailure();
}

}  // namespace karto
