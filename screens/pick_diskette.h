// Choosing a diskette of the open catalogue on the diskette card, and the text file
// that a file list can be written to instead of the printer.
#pragma once

#include <string>

#include "catalogue/records.h"
#include "platform/dos.h"

namespace karto {

// Browses DiskNameIndex from currentDiskName (or the first diskette) on the card at
// (34, 6), drawn by Hooks().diskCardPainter. Enter takes the shown diskette's name (at most 20 characters) into name;
// ESC empties it and returns false. With showName the name stands at
// (column, row) while browsing.
bool PickDiskette(int column, int row, std::string& name, bool showName);

// Asks for the text file (extension TXT, kept in textExportName) and opens it for
// writing: a new file is created; for an existing one "Ja" empties it, "Nein"
// appends to it. The open handle is left in file; false when cancelled or failed.
bool OpenTextExport(dos::Handle& file);

}  // namespace karto
