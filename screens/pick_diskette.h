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

// The text file a list goes to and how: an existing file is emptied ("Ja") or
// appended to ("Nein"); a new one is created.
struct TextExportChoice {
  std::string name;  // full DOS path, extension TXT added when it had none
  bool append = false;
};
// Asks for the text file (kept in textExportName) and, when it exists, whether to
// replace it; opens nothing, so that a later cancel leaves the file as it was.
// False when cancelled.
bool AskTextExport(TextExportChoice& choice);
// Creates or opens the chosen file for writing at its end. The error is shown.
uint16_t OpenTextExportFile(const TextExportChoice& choice, dos::Handle& file);

}  // namespace karto
