/*
 * Walks the catalogue and writes it as CSV rows or as one nested JSON document. ExportCatalogue
 * picks the writer; the writers share ForEachChosenDisk, which hides whether one diskette or all
 * are wanted. A visitor that stops a walk makes the walk return true, so an error met while
 * reading files inside a visitor is carried out in filesRead and checked afterwards.
 */
#include "kartei/export.h"

#include "platform/cp437.h"

namespace karto {
namespace {

// The diskettes asked for: one by name, or all of them.
bool ForEachChosenDisk(CatalogueReader& catalogue, const std::string& diskName,
                       const CatalogueReader::DiskVisitor& visit, std::string& failure) {
  if (diskName.empty()) {
    if (catalogue.ForEachDisk(visit)) return true;
    failure = catalogue.Failure();
    return false;
  }
  DiskRecord disk;
  if (!catalogue.FindDisk(diskName, disk)) {
    // An empty Failure() after a failed lookup means that the diskette does not exist, not that
    // reading failed.
    failure = catalogue.Failure().empty()
                  ? "Diskette nicht im Katalog: " + cp437::ToUtf8(diskName)
                  : catalogue.Failure();
    return false;
  }
  // With a single diskette there is no walk to stop, so the visitor's result is not needed.
  visit(disk);
  return true;
}

bool FilesAsCsv(CatalogueReader& catalogue, const ExportOptions& options, Output& out,
                std::string& failure) {
  PutCsvHeader(out, FileColumns());
  const CatalogueReader::FileVisitor row = [&](const FileRecord& file) {
    PutCsvRow(out, FileRow(file));
    return true;
  };
  if (options.diskName.empty()) {
    if (catalogue.ForEachFile(row)) return true;
    failure = catalogue.Failure();
    return false;
  }
  // The diskette is looked up first, so that an unknown name is an error and not an empty list of
  // files.
  bool filesRead = true;
  const bool found = ForEachChosenDisk(catalogue, options.diskName, [&](const DiskRecord& disk) {
    return filesRead = catalogue.ForEachFileOf(disk.diskName, row);
  }, failure);
  if (found && !filesRead) failure = catalogue.Failure();
  return found && filesRead;
}

bool DisksAsCsv(CatalogueReader& catalogue, const ExportOptions& options, Output& out,
                std::string& failure) {
  PutCsvHeader(out, DiskColumns(options.fieldNames));
  return ForEachChosenDisk(catalogue, options.diskName, [&](const DiskRecord& disk) {
    PutCsvRow(out, DiskRow(disk));
    return true;
  }, failure);
}

// {"Disketten":[{<diskette>,"Felder":{<user fields>},"Dateien":[{<file>},...]},...]}
bool AsJson(CatalogueReader& catalogue, const ExportOptions& options, Output& out,
            std::string& failure) {
  const std::vector<std::string> diskColumns = DiskColumns(options.fieldNames);
  const std::vector<std::string> fileColumns = FileColumns();
  bool firstDisk = true;
  bool filesRead = true;
  out.Put("{\"Disketten\":[");
  const bool walked = ForEachChosenDisk(catalogue, options.diskName, [&](const DiskRecord& disk) {
    const Row row = DiskRow(disk);
    out.Put(firstDisk ? "\n" : ",\n");
    firstDisk = false;
    out.Put('{');
    // The columns before kDiskUserFieldsAt become members of the diskette itself, the rest go into
    // "Felder".
    PutJsonMembers(out, diskColumns, row, 0, kDiskUserFieldsAt);
    out.Put(",\"Felder\":");
    PutJsonObject(out, diskColumns, row, kDiskUserFieldsAt, row.size());
    out.Put(",\"Dateien\":[");
    bool firstFile = true;
    filesRead = catalogue.ForEachFileOf(disk.diskName, [&](const FileRecord& file) {
      out.Put(firstFile ? "\n" : ",\n");
      firstFile = false;
      const Row fileRow = FileRow(file);
      PutJsonObject(out, fileColumns, fileRow, 0, fileRow.size());
      return true;
    });
    out.Put("]}");
    // False ends the walk over the diskettes after a read error; the open brackets are still
    // closed below.
    return filesRead;
  }, failure);
  out.Put("\n]}\n");
  // If the walk itself failed, ForEachChosenDisk has already filled in the reason.
  if (walked && !filesRead) failure = catalogue.Failure();
  return walked && filesRead;
}

}  // namespace

bool ExportCatalogue(CatalogueReader& catalogue, const ExportOptions& options, Output& out,
                     std::string& failure) {
  if (options.format == ExportFormat::kJson) return AsJson(catalogue, options, out, failure);
  return options.disks ? DisksAsCsv(catalogue, options, out, failure)
                       : FilesAsCsv(catalogue, options, out, failure);
}

}  // namespace karto
