/*
 * Each sort records its criterion in the browse state, shows the progress mask and then refills
 * its table's working index. The criterion stays set even when the result is false.
 */
#include "browse/sort_orders.h"

#include "screens/config_record.h"
#include "browse/browse_state.h"
#include "catalogue/tables.h"
#include "screens/working_index.h"
#include "screens/masks.h"

namespace karto {

bool SortFiles(int criterion) {
  Browsing().fileSortCriterion = criterion;
  MaskSortProgress(FileSortName(criterion));
  return FillWorkingIndex(kFileTableKind, criterion);
}

bool SortDisks(int criterion) {
  Browsing().diskSortCriterion = criterion;
  MaskSortProgress(DiskSortName(criterion, Settings().configRecord.FieldNames));
  return FillWorkingIndex(kDiskTableKind, criterion);
}

}  // namespace karto
