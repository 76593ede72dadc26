/*
 * Compares the file count in each diskette record with the file records really present and reports
 * the diskettes that differ. The file records are counted first, by diskette name; then the
 * diskette table is opened, names without a record get a new one, and a scan of all slots collects
 * names and report lines. The insertions come before the scan so that it covers the new records
 * too. Steps signal failure through dbOk and dbError.
 */
#include "catalogue/incomplete_diskettes.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "catalogue/keys.h"
#include "catalogue/rebuild_report.h"
#include "catalogue/record_reader.h"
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

// What is left of one diskette's files, counted as the read-in counts them: each
// plain file, and each archive whose members were read once.
struct FilesLeft {
  int64_t plain = 0;
  // A set, so that three members of one archive add 1 to the count, while an archive of the same
  // name in another directory adds its own 1.
  std::set<std::pair<std::string, std::string>> archives;  // directory, archive name
  int64_t Count() const { return plain + static_cast<int64_t>(archives.size()); }
};
using FilesByDiskette = std::map<std::string, FilesLeft>;

// The file records in use, read straight from the closed data file.
bool CountFileRecords(const std::string& fileDataName, FilesByDiskette& counts) {
  DosFileHandle data;
  DosPrepareHandle(data, fileDataName);
  if (!DosOpen(data)) return false;
  std::vector<uint8_t> block(RecordReader::kBlockRecords * kFileRecordLength);
  RecordReader reader(data, kFileRecordLength, block);
  FilesLeft* last = nullptr;  // a diskette's records mostly stand together
  std::string lastName;
  bool ok = reader.Start();
  while (const uint8_t* bytes = ok ? reader.Next() : nullptr) {
    if (RecordStatus(bytes) != 0) continue;
    const FileRecord file = FileFromBytes(bytes);
    if (!last || file.diskName != lastName) {
      // The pointer stays valid while further diskettes are added, because a std::map does not
      // move its elements.
      last = &counts[file.diskName];
      lastName = file.diskName;
    }
    if (file.archiveName.empty())
      ++last->plain;
    else
      last->archives.emplace(file.directory, file.archiveName);
  }
  ok = ok && dbOk;
  // Saved before DosClose, so that closing the file cannot replace the code of a read failure.
  const uint16_t code = dbError;
  DosClose(data);
  return ok || Fail(code);
}

bool AddEmptyDiskRecord(RecordFile* disks, const std::string& name) {
  DiskRecord disk;
  disk.diskName = name;
  const DiskBytes bytes = ToBytes(disk);
  int32_t number = 0;
  InsertRecord(disks, number, bytes.data());
  if (!dbOk) return false;
  // The record goes in first because its keys need the number it was given; an index whose key is
  // empty gets no entry.
  for (int index = 1; index <= IndexCount(disks); ++index) {
    const std::string key = DiskKeyOfBytes(bytes.data(), index);
    if (key.empty()) continue;
    InsertKey(disks, index, number, key);
    if (!dbOk) return false;
  }
  return true;
}

// The file count is 16 bits wide, as the read-in's counter is.
bool CountDiffers(const DiskRecord& disk, const FilesLeft& left) {
  // With 65540 files left the masked count is 4, which agrees with a stored 4. A stored 0 differs
  // whatever is left.
  return disk.fileCount == 0 || (left.Count() & 0xFFFF) != disk.fileCount;
}

std::string ReportLine(const DiskRecord& disk, const FilesLeft& left) {
  const std::string named = std::string("Diskette »"_cp) + disk.diskName;
  if (disk.fileCount == 0) return named + std::string("« unvollständig eingelesen"_cp);
  if (left.Count() < disk.fileCount)
    return named + std::string("«: "_cp) + std::to_string(left.Count()) + " von " +
           std::to_string(disk.fileCount) + " Dateien vorhanden";
  return named + std::string("«: "_cp) + std::to_string(left.Count()) + " Dateien statt " +
         std::to_string(disk.fileCount);
}

// The diskettes in use whose count differs, with their report lines.
bool DifferingDiskettes(RecordFile* disks, const FilesByDiskette& counts, std::vector<std::string>& names,
                        std::vector<std::string>& lines) {
  DiskBytes bytes{};
  const FilesLeft none;
  for (int32_t n = 1; n <= RecordSlots(disks); ++n) {
    ReadRecord(disks, n, bytes.data());
    if (!dbOk) return false;
    if (RecordStatus(bytes.data()) != 0) continue;
    const DiskRecord disk = DiskFromBytes(bytes.data());
    const auto found = counts.find(disk.diskName);
    // A diskette without file records is compared with zero files and so is always listed,
    // whatever count it stores.
    const FilesLeft& left = found == counts.end() ? none : found->second;
    if (!CountDiffers(disk, left)) continue;
    names.push_back(disk.diskName);
    lines.push_back(ReportLine(disk, left));
  }
  return true;
}

}  // namespace

// An empty result does not prove that all counts agree: it also comes back when the file records
// cannot be read or the diskette table does not open.
std::vector<std::string> MarkIncompleteDiskettes(const std::string& diskDataName,
                                                 const std::string& fileDataName) {
  ResetStatus();
  std::vector<std::string> incomplete;
  FilesByDiskette counts;
  if (!CountFileRecords(fileDataName, counts)) return incomplete;
  RecordFile* disks = nullptr;
  OpenTableFile(disks, diskDataName, *LayoutOf(kDiskTableKind));
  if (!dbOk) return incomplete;
  // Every exit after the open goes through here, so the table is closed once and the status is
  // taken before the close. After a failed scan the names found so far are still returned.
  const auto finish = [&] {
    const bool ok = dbOk;
    const uint16_t code = dbError;
    CloseRecordFile(disks);
    if (!ok) Fail(code);
    return incomplete;
  };

  for (const auto& [name, left] : counts) {
    int32_t number = 0;
    FindExactKey(disks, kDiskNameIndex, number, name);
    if (dbOk) continue;
    // Only a missing name leads to an insertion; any other lookup failure ends the run.
    if (ErrorClass() != FailureClass::kNothingFound) return finish();
    if (!AddEmptyDiskRecord(disks, name)) return finish();
  }
  ResetStatus();
  std::vector<std::string> lines;
  if (!DifferingDiskettes(disks, counts, incomplete, lines)) return finish();
  if (!lines.empty()) AppendReportLines(diskDataName, lines);
  return finish();
}

}  // namespace karto
