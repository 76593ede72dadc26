// Small real catalogues of both record layouts, written through the engine on the
// current drive: the converter's input (the previous layout) and KARTO's own. The
// converter target starts from the first; the seed maker turns both into seed
// inputs for the converter and rebuild targets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/keys.h"
#include "catalogue/records.h"
#include "catalogue/tables.h"
#include "convert/old_disk_record.h"
#include "engine/btree.h"
#include "engine/record_file.h"

namespace fuzzing {

// BASE.DSD/DSI/DFD/DFI in the previous layout: 108-byte diskette records with one
// index, file records with four indexes of which the first (diskette name) is filled.
inline void WriteOldCatalogue(const std::string& base, int disks, int filesPerDisk) {
  using namespace karto;
  RecordFile* table = nullptr;
  CreateTableFile(table, base, {"DSD", "DSI", kOldDiskRecordLength, 1, {{{12, 0}}}});
  std::vector<uint8_t> old(kOldDiskRecordLength, 0);
  for (int i = 0; i < disks; ++i) {
    const std::string name = "D" + std::to_string(i);
    old[4] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), old.begin() + 5);
    int32_t n = 0;
    InsertRecord(table, n, old.data());
    InsertKey(table, 1, n, name);
  }
  CloseRecordFile(table);
  CreateTableFile(table, base, {"DFD", "DFI", kFileRecordLength, 4, {{{12, 1}, {13, 1}, {13, 1}, {13, 1}}}});
  for (int i = 0; i < disks * filesPerDisk; ++i) {
    FileRecord file;
    file.diskName = "D" + std::to_string(i / filesPerDisk);
    file.fileName = "F" + std::to_string(i);
    const FileBytes bytes = ToBytes(file);
    int32_t n = 0;
    InsertRecord(table, n, bytes.data());
    InsertKey(table, 1, n, file.diskName);
  }
  CloseRecordFile(table);
}

// BASE.DSD/DSI/DFD/DFI as KARTO writes them, every permanent index filled, one
// diskette record freed so that the free chain is not empty.
inline void WriteCurrentCatalogue(const std::string& base, int disks, int filesPerDisk) {
  using namespace karto;
  const auto fill = [&](int kind, int count, auto makeBytes, auto keyOf) {
    const TableLayout& layout = *LayoutOf(kind);
    RecordFile* table = nullptr;
    CreateTableFile(table, base, layout);
    for (int i = 0; i < count; ++i) {
      const auto bytes = makeBytes(i);
      int32_t n = 0;
      InsertRecord(table, n, bytes.data());
      for (int index = 1; index <= layout.indexCount; ++index) {
        const std::string key = keyOf(bytes.data(), index);
        if (!key.empty()) InsertKey(table, index, n, key);
      }
    }
    if (kind == kDiskTableKind && count > 1) {
      const auto last = makeBytes(count - 1);
      for (int index = 1; index <= layout.indexCount; ++index) {
        const std::string key = keyOf(last.data(), index);
        if (!key.empty()) DeleteKey(table, index, count, key);
      }
      FreeRecord(table, count);
    }
    CloseRecordFile(table);
  };
  fill(kDiskTableKind, disks, [](int i) {
    DiskRecord disk;
    disk.diskName = "DISK" + std::to_string(i);
    disk.capacity = 1457664;
    disk.freeBytes = 1000 * i;
    disk.userField1 = "Feld " + std::to_string(i);
    disk.fileCount = 3;
    disk.sourceDrive = 'A';
    return ToBytes(disk);
  }, DiskKeyOfBytes);
  fill(kFileTableKind, disks * filesPerDisk, [filesPerDisk](int i) {
    FileRecord file;
    file.diskName = "DISK" + std::to_string(i / filesPerDisk);
    file.fileName = "FILE" + std::to_string(i);
    file.extension = i % 2 ? "TXT" : "EXE";
    file.directory = i % 3 ? "\\" : "\\SUB";
    file.size = 100 * i;
    file.timeStamp = 0x1C6F6000 + i;
    file.archiveName = i % 5 ? "" : "PACK.ZIP";
    return ToBytes(file);
  }, FileKeyOfBytes);
}

}  // namespace fuzzing
