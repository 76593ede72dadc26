// The commands "Katalog wiederaufbauen" and "Etikettdatei wiederaufbauen".
#pragma once

#include <cstdint>

namespace karto {

// Asks for the catalogue (the current names stay untouched), confirms, closes the
// open catalogue and rebuilds the diskette table, then the file table. The
// catalogue is left closed.
void RebuildCatalogue();

// Asks for the label file (this sets labelDataName), confirms and rebuilds it.
void RebuildLabelFile();

// The three counters of the rebuild mask (rows 16..18, right-aligned at column 45).
void ShowRebuildProgress(int index, int32_t first, int32_t second);

}  // namespace karto
