// The sort orders that no permanent index holds: the working index of the table is
// emptied and refilled from a scan of its data file.
#pragma once

namespace karto {

// Refills FileSelectIndex by a file order (1..4) and sets fileSortCriterion; true
// when it holds entries afterwards. "Nichts gefunden ..." when it stays empty.
bool SortFiles(int criterion);
// The same for DiskSortIndex and a diskette order (1..7).
bool SortDisks(int criterion);

}  // namespace karto
