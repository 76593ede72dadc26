// Refilling a working index (DiskSortIndex or FileSelectIndex) for a sort order.
#pragma once

namespace karto {

// Records read from the data file per block while filling.
inline constexpr int kFillBlockRecords = 200;

// Empties the working index of the table kind (kDiskTableKind or kFileTableKind)
// and fills it with the key of the criterion for every record in use, scanning the
// data file directly in blocks and building the index in one pass (IndexBuilder).
// When the old entries cannot be removed it stops with the message. ESC
// ("Sortieren" abgebrochen) ends the fill early and keeps what was read. Returns false when the index is
// empty afterwards ("Nichts gefunden ..."), or when the block buffer or the data
// file fails.
bool FillWorkingIndex(int kind, int criterion);

}  // namespace karto
