/*
 * Fills a new karto catalogue from the caller's callbacks: the drive and engine come up first,
 * then the two table files, then diskette after diskette, and the files are closed before the page
 * cache is released.
 */
#include "bench/catalogue_builder.h"

#include "catalogue/catalogue_state.h"
#include "catalogue/record_operations.h"
#include "catalogue/tables.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/directory_drive.h"
#include "platform/dos.h"

namespace bench {

bool BuildCatalogue(const std::string& folder, std::string_view name, const CatalogueContent& content) {
  using namespace karto;
  // Drive numbers count from 0 for A:, so 2 is C:.
  dos::MountDrive(2, dos::MakeDirectoryDrive(folder));
  dos::SetCurrentDrive(2);
  InitRecordEngine();
  if (InitPageCache() == 0) return false;
  CatalogueState& catalogue = Catalogue();
  CreateTableFile(catalogue.DiskTable, name, *LayoutOf(kDiskTableKind));
  if (!dbOk) return false;
  CreateTableFile(catalogue.FileTable, name, *LayoutOf(kFileTableKind));
  if (!dbOk) return false;
  for (int d = 0; d < content.diskettes; ++d) {
    int32_t number = 0;
    // The diskette goes in first because its record number, returned in `number`, is passed on
    // with each of its files.
    if (!AddDiskRecord(content.disk(d), number)) return false;
    BeginRecordBatch(catalogue.FileTable);
    for (int n = 0; n < content.filesPerDiskette; ++n)
      if (!AddFileRecord(content.file(d, n), number)) return false;
    EndRecordBatch(catalogue.FileTable);
    if (!dbOk) return false;
  }
  CloseRecordFile(catalogue.FileTable);
  CloseRecordFile(catalogue.DiskTable);
  ReleasePageCache();
  return dbOk;
}

}  // namespace bench
