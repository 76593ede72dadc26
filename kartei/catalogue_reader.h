// A catalogue opened for reading by the companion program: both tables under a
// shared lock, so that no writer works while it is read and a writer at work is
// named instead of half-done records being read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "catalogue/records.h"
#include "engine/record_file.h"
#include "engine/record_window.h"

namespace karto {

class CatalogueReader {
 public:
  CatalogueReader() = default;
  CatalogueReader(const CatalogueReader&) = delete;
  CatalogueReader& operator=(const CatalogueReader&) = delete;
  ~CatalogueReader();

  // Opens NAME.DSD/.DSI and NAME.DFD/.DFI of a DOS name; false with Failure()
  // naming the reason (a writer at work: "Datei wird von einem anderen Programm
  // benutzt!").
  bool Open(const std::string& dosName);

  // Each returns false to stop the walk early (the walk then gives true).
  using DiskVisitor = std::function<bool(const DiskRecord&)>;
  using FileVisitor = std::function<bool(const FileRecord&)>;

  // Every diskette in the order of its name.
  bool ForEachDisk(const DiskVisitor& visit);
  // Every file, grouped by diskette in the order of the diskettes' names.
  bool ForEachFile(const FileVisitor& visit);
  // The files of one diskette; none when it has none.
  bool ForEachFileOf(const std::string& diskName, const FileVisitor& visit);
  // The diskette of that name; false with an empty Failure() when there is none.
  bool FindDisk(const std::string& diskName, DiskRecord& disk);

  // Why the last operation failed, UTF-8.
  const std::string& Failure() const { return failure_; }

 private:
  bool Failed();
  template <typename Record, typename RecordBytes>
  bool WalkRecords(RecordFile* table, int index, const RecordBytes& recordBytes,
                   Record (*fromBytes)(const uint8_t*),
                   const std::function<bool(const Record&)>& visit);

  RecordFile* disks_ = nullptr;
  RecordFile* files_ = nullptr;
  std::string failure_;
  RecordWindow fileWindow_;
};

}  // namespace karto
