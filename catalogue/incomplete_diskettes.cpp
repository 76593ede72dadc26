#include "catalogue/incomplete_diskettes.h"

#include <set>

#include "catalogue/keys.h"
#include "catalogue/records.h"
#include "catalogue/tables.h"
#include "engine/btree.h"
#include "engine/dos_file.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/cp437.h"

namespace karto {

using namespace cp437_literals;

namespace {

// The diskette names of the file records in use.
bool FileDiskNames(RecordFile* files, std::set<std::string>& names) {
  FileBytes bytes{};
  for (int32_t n = 1; n <= RecordSlots(files); ++n) {
    ReadRecord(files, n, bytes.data());
    if (!dbOk) return false;
    if (RecordStatus(bytes.data()) == 0) names.insert(FileFromBytes(bytes.data()).diskName);
  }
  return true;
}

bool AddEmptyDiskRecord(RecordFile* disks, const std::string& name) {
  DiskRecord disk;
  disk.diskName = name;
  const DiskBytes bytes = ToBytes(disk);
  int32_t number = 0;
  InsertRecord(disks, number, bytes.data());
  if (!dbOk) return false;
  for (int index = 1; index <= IndexCount(disks); ++index) {
    const std::string key = DiskKeyOfBytes(bytes.data(), index);
    if (key.empty()) continue;
    InsertKey(disks, index, number, key);
    if (!dbOk) return false;
  }
  return true;
}

bool NamesWithoutFiles(RecordFile* disks, std::vector<std::string>& names) {
  DiskBytes bytes{};
  for (int32_t n = 1; n <= RecordSlots(disks); ++n) {
    ReadRecord(disks, n, bytes.data());
    if (!dbOk) return false;
    if (RecordStatus(bytes.data()) != 0) continue;
    const DiskRecord disk = DiskFromBytes(bytes.data());
    if (disk.fileCount == 0) names.push_back(disk.diskName);
  }
  return true;
}

bool AppendReport(const std::string& reportName, const std::vector<std::string>& names) {
  DosFileHandle report;
  DosPrepareHandle(report, reportName);
  const bool exists = DosExists(reportName);
  if (!(exists ? DosOpen(report) : DosCreate(report))) return false;
  uint32_t size = 0;
  bool ok = DosFileSize(report, size);
  for (const std::string& name : names) {
    const std::string line = std::string("Diskette »"_cp) + name + std::string("« unvollständig eingelesen\r\n"_cp);
    ok = ok && DosWriteAt(report, size, static_cast<uint32_t>(line.size()), line.data());
    size += static_cast<uint32_t>(line.size());
  }
  const uint16_t code = dbError;
  DosClose(report);
  return ok || Fail(code);
}

}  // namespace

std::vector<std::string> MarkIncompleteDiskettes(const std::string& diskDataName,
                                                 const std::string& fileDataName) {
  ResetStatus();
  std::vector<std::string> incomplete;
  RecordFile* disks = nullptr;
  RecordFile* files = nullptr;
  const auto finish = [&] {
    const bool ok = dbOk;
    const uint16_t code = dbError;
    if (files) CloseRecordFile(files);
    if (disks) CloseRecordFile(disks);
    if (!ok) Fail(code);
    return incomplete;
  };
  OpenTableFile(files, fileDataName, *LayoutOf(kFileTableKind));
  if (!dbOk) return files = nullptr, finish();
  OpenTableFile(disks, diskDataName, *LayoutOf(kDiskTableKind));
  if (!dbOk) return disks = nullptr, finish();

  std::set<std::string> fileDisks;
  if (!FileDiskNames(files, fileDisks)) return finish();
  for (const std::string& name : fileDisks) {
    int32_t number = 0;
    FindExactKey(disks, kDiskNameIndex, number, name);
    if (dbOk) continue;
    if (ErrorClass() != FailureClass::kNothingFound) return finish();
    if (!AddEmptyDiskRecord(disks, name)) return finish();
  }
  ResetStatus();
  if (!NamesWithoutFiles(disks, incomplete)) return finish();
  if (!incomplete.empty()) {
    const RecordFileNames names = SplitRecordFileName(diskDataName);
    AppendReport(WithExtension(names.dataBase, "MSG"), incomplete);
  }
  return finish();
}

}  // namespace karto
