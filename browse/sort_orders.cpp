#include "browse/sort_orders.h"

#include "app/config_record.h"
#include "browse/browse_state.h"
#include "catalogue/tables.h"
#include "catalogue/working_index.h"
#include "ui/masks.h"

namespace karto {

bool SortFiles(int criterion) {
  Browsing().fileSortCriterion = criterion;
  MaskSortProgress(FileSortName(criterion));
  return FillWorkingIndex(kFileTableKind, criterion);
}

bool SortDisks(int criterion) {
  Browsing().diskSortCriterion = criterion;
  MaskSortProgress(DiskSortName(criterion, configRecord.FieldNames));
  return FillWorkingIndex(kDiskTableKind, criterion);
}

}  // namespace karto
